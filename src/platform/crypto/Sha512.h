// The SHA-512 hash component: Init, Update, Final, as the certificate check calls it.
#pragma once

#include <QByteArray>
#include <QString>

struct evp_md_ctx_st;

namespace dcp {

class TDCP_sha512
{
public:
    TDCP_sha512() = default;
    ~TDCP_sha512();
    TDCP_sha512(const TDCP_sha512 &) = delete;
    TDCP_sha512 &operator=(const TDCP_sha512 &) = delete;

    static QString Algorithm() { return QStringLiteral("SHA512"); }
    // In bits.
    static constexpr int HashSize() { return 512; }

    // Starts a new digest; whatever was added before is dropped.
    void Init();
    bool Initialized() const { return ctx != nullptr; }
    // EDCP_hash when not initialised.
    void Update(const void *Buffer, qsizetype Size);
    void Update(const QByteArray &Bytes) { Update(Bytes.constData(), Bytes.size()); }
    // Adds the bytes of an ANSI string, without any terminator.
    void UpdateStr(const QByteArray &Str) { Update(Str); }
    // Writes HashSize() / 8 bytes to Digest and ends the digest (Init again before reuse).
    // EDCP_hash when not initialised.
    void Final(void *Digest);
    QByteArray Final();
    // Drops the digest in progress.
    void Burn();

private:
    evp_md_ctx_st *ctx = nullptr;
};

} // namespace dcp
