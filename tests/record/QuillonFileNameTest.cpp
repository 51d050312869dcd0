// The raw and processed Quillon file names that the dissipation sections are written to.
#include "record/QuillonFileName.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(GetQuillonFileName, ExtensionGivesWayToTheVariantSuffix)
{
    const std::tuple<const char *, TQuillonFType, const char *> cases[] = {
        {"/d/P_1.GEF", TQuillonFType::ft_RAW, "/d/P_1_RAW.QLX"},
        {"/d/P_1.GEF", TQuillonFType::ft_MOD, "/d/P_1_MOD.QLX"},
        {"/d/P_1", TQuillonFType::ft_RAW, "/d/P_1_RAW.QLX"},
        // Only the last extension goes: a "." in the project number stays, so two soundings
        // of one project get two files. A "." in a folder is not an extension.
        {"/d/12.5_1.GEF", TQuillonFType::ft_RAW, "/d/12.5_1_RAW.QLX"},
        {"/d/12.5_2.GEF", TQuillonFType::ft_RAW, "/d/12.5_2_RAW.QLX"},
        {"/d/a.b/P_1.x.GEF", TQuillonFType::ft_MOD, "/d/a.b/P_1.x_MOD.QLX"},
        {"/d/a.b/P_1", TQuillonFType::ft_RAW, "/d/a.b/P_1_RAW.QLX"},
        // A raw Quillon name is kept, whichever variant is asked for.
        {"/d/P_1_RAW.QLX", TQuillonFType::ft_MOD, "/d/P_1_RAW.QLX"},
    };
    for (const auto &[name, type, expected] : cases)
        EXPECT_EQ(GetQuillonFileName(QString::fromUtf8(name), type), QString::fromUtf8(expected))
            << name;
}

} // namespace
