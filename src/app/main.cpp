// Program entry: the application object, then the program.
#include "platform/system/MemoryPolicy.h"
#include "platform/vcl/Application.h"
#include "shell/AppStartUp.h"

int main(int argc, char **argv)
{
    sys::KeepLargeBlocksForReuse();
    // Its last-resort handler reports any error that leaves an event handler and goes on.
    vcl::TApplication app(argc, argv);
    return RunProgram();
}
