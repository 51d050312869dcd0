// The visual style chosen by name.
#include "platform/vcl/Styles.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The style is set on the application and stays there, so a test that runs later in the same
// process starts with it.
TEST(Styles, SkyIsSetByNameWithItsLightBlueLook)
{
    EXPECT_TRUE(vcl::TStyleManager::StyleNames().contains(QStringLiteral("Sky")));
    ASSERT_TRUE(vcl::TStyleManager::TrySetStyle(QStringLiteral("Sky")));
    EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), QStringLiteral("Sky"));
    // The cast gives null for a style of another class, so this checks the installed object and
    // not just the reported name.
    EXPECT_NE(qobject_cast<vcl::TSkyStyle *>(QApplication::style()), nullptr);

    // Faces are pale blue, fields white, selections a deep blue.
    const QColor face = QApplication::palette().color(QPalette::Window);
    EXPECT_GT(face.blue(), face.red());
    EXPECT_GT(face.lightness(), 200);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor(Qt::white));
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_GT(highlight.blue(), highlight.red());
    EXPECT_LT(highlight.lightness(), face.lightness());
}

// A group box's title keeps a gap to its frame on every side it faces.
TEST(Styles, SkyGroupBoxTitlesKeepClearOfTheirFrame)
{
    // Declared before the box because setStyle takes no ownership: the style must outlive the
    // widget that uses it.
    vcl::TSkyStyle sky;
    QGroupBox box(QStringLiteral("Fast logging"));
    box.setStyle(&sky);
    box.setPalette(sky.standardPalette());
    auto *layout = new QHBoxLayout(&box);
    layout->addWidget(new QCheckBox);
    // The box is never shown, so it gets its size by hand before it is drawn into the image.
    box.resize(box.sizeHint());
    QImage image(box.size(), QImage::Format_RGB32);
    box.render(&image);

    const QColor face = sky.standardPalette().color(QPalette::Window);
    // The frame's top-left corner, then the title's first dark pixels right and below of it.
    const auto differs = [&](int x, int y) { return image.pixelColor(x, y) != face; };
    int frameTop = 0;
    // Walks down the middle column to the first pixel that is not the face colour; the height
    // bound ends the walk when there is none.
    while (frameTop < image.height() && !differs(image.width() / 2, frameTop))
        ++frameTop;
    int frameLeft = 0;
    while (frameLeft < image.width() && !differs(frameLeft, image.height() / 2))
        ++frameLeft;
    // Both start outside the image. If no dark pixel is found they stay there, and the assertion
    // below stops the test before the gaps are computed.
    int titleTop = image.height(), titleLeft = image.width();
    // Searches the upper left quarter, from one pixel inside the frame lines just found. A
    // lightness below 120 of 255 counts as title text.
    for (int y = frameTop + 1; y < image.height() / 2; ++y)
        for (int x = frameLeft + 1; x < image.width() / 2; ++x)
            if (image.pixelColor(x, y).lightness() < 120) {
                titleTop = std::min(titleTop, y);
                titleLeft = std::min(titleLeft, x);
            }
    ASSERT_LT(titleTop, image.height());
    // With the frame at row 4 the title may start at row 7 at the earliest, which leaves rows 5
    // and 6 clear.
    EXPECT_GE(titleTop - frameTop, 3);
    EXPECT_GE(titleLeft - frameLeft, 3);
}

TEST(Styles, AnUnknownNameChangesNothing)
{
    QStyle *before = QApplication::style();
    const QString name = vcl::TStyleManager::ActiveStyleName();
    EXPECT_FALSE(vcl::TStyleManager::TrySetStyle(QStringLiteral("Carbon")));
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), name);
}

} // namespace
