// Appending a step to a growing file: all of it or nothing.
#include "platform/rtl/StepAppend.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace stepappendtest {

QByteArray contentOf(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A size limit on files this process writes, as a full medium gives it; put back afterwards.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // Without this the write past the limit ends the process instead of failing.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    rlimit saved {};
    void (*savedHandler)(int) = nullptr;
};

TEST(AppendStep, AddsToTheEndAndCreatesAMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.100");
    rtl::AppendStep(path, "1|\r\n");
    rtl::AppendStep(path, "2|\r\n");
    EXPECT_EQ(contentOf(path), "1|\r\n2|\r\n");
    EXPECT_THROW(rtl::AppendStep(dir.filePath("gone/a.100"), "x\r\n"), rtl::EInOutError);
}

TEST(AppendStep, AWriteCutShortLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.100");
    rtl::AppendStep(path, "first line\r\n");
    {
        ScopedFileSizeLimit limit(20);
        EXPECT_THROW(
            rtl::AppendStep(path, "a second line that does not fit\r\n"), rtl::EInOutError);
    }
    EXPECT_EQ(contentOf(path), "first line\r\n");
    rtl::AppendStep(path, "next\r\n");
    EXPECT_EQ(contentOf(path), "first line\r\nnext\r\n");
}

TEST(AppendStep, AFolderInPlaceOfTheFileIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("a.100"));
    EXPECT_THROW(rtl::AppendStep(dir.filePath("a.100"), "x\r\n"), rtl::EInOutError);
}

TEST(AppendStepOnce, DoesNotDoubleAPartThatIsThereAlready)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.000");
    rtl::AppendStep(path, "head\r\n");
    rtl::AppendStepOnce(path, "end\r\n");
    rtl::AppendStepOnce(path, "end\r\n");
    EXPECT_EQ(contentOf(path), "head\r\nend\r\n");
    // A file that ends otherwise gets the part.
    rtl::AppendStep(path, "more\r\n");
    rtl::AppendStepOnce(path, "end\r\n");
    EXPECT_EQ(contentOf(path), "head\r\nend\r\nmore\r\nend\r\n");
}

} // namespace stepappendtest
