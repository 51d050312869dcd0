// The visual style chosen by name.
#include "platform/vcl/Styles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

TEST(Styles, SkyIsSetByNameWithItsLightBlueLook)
{
    EXPECT_TRUE(vcl::TStyleManager::StyleNames().contains(QStringLiteral("Sky")));
    ASSERT_TRUE(vcl::TStyleManager::TrySetStyle(QStringLiteral("Sky")));
    EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), QStringLiteral("Sky"));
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

TEST(Styles, AnUnknownNameChangesNothing)
{
    QStyle *before = QApplication::style();
    const QString name = vcl::TStyleManager::ActiveStyleName();
    EXPECT_FALSE(vcl::TStyleManager::TrySetStyle(QStringLiteral("Carbon")));
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), name);
}

} // namespace
