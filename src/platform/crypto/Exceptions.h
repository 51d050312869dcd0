// Errors of the hash and cipher components.
#pragma once

#include "platform/rtl/Exceptions.h"

namespace dcp {

// A hash used before Init, or a failure of the underlying library.
class EDCP_hash : public rtl::Exception
{
    using Exception::Exception;
};

// A cipher used before Init, a wrong key size, bad Base64 text, or a library failure.
class EDCP_cipher : public rtl::Exception
{
    using Exception::Exception;
};

} // namespace dcp
