// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window's text is drawn in the face it was designed in where the machine has it, else in the first stand-in the
// machine has: a missing face must not become the desktop's generic sans, which fontconfig offers for any name.
#include "screens/Options.h"
#include "screens/Story.h"
#include "support/GameFixture.h"
#include "ui/qt/Fonts.h"
#include "victory/VictoryForms.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

// A family as the font database names it, without the foundry it adds where two foundries make one family
// ("Nimbus Sans [urw]").
QString withoutFoundry(const QString &family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

// The first of the families asked for that the machine has: the face the text must be drawn in.
QString firstInstalled(const QStringList &families)
{
    QStringList installed;
    for (const QString &family : QFontDatabase::families())
        installed << withoutFoundry(family);
    for (const QString &family : families)
        if (installed.contains(family))
            return family;
    return {};
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void textsAreDrawnInTheirDesignedFaceOrTheFirstStandIn_data()
    {
        QTest::addColumn<ui::FontSpec>("font");
        QTest::addColumn<QString>("designedFace");
        GameFixture game;
        QTest::newRow("story text") << game.form<screens::Form4>().txtStory.look().font << "MS Sans Serif";
        QTest::newRow("options header") << game.form<screens::Form2>().lblOptionsHeader.look().font
                                        << "MS Sans Serif";
        QTest::newRow("story heading") << game.form<screens::Form4>().lblHead.look().font << "Rockwell Extra Bold";
        QTest::newRow("victory text") << game.form<victory::Form5>().Label1.look().font << "Rockwell Extra Bold";
        QTest::newRow("controls without a font") << ui::FontSpec{} << "MS Sans Serif";
    }

    void textsAreDrawnInTheirDesignedFaceOrTheFirstStandIn()
    {
        QFETCH(ui::FontSpec, font);
        QFETCH(QString, designedFace);
        const QFont drawn = ui::toFont(font, ui::defaultControlFont());
        QCOMPARE(drawn.families().value(0), designedFace);
        const QString expected = firstInstalled(drawn.families());
        QVERIFY2(!expected.isEmpty(), qPrintable("none of " + drawn.families().join(", ") + " is installed"));
        QCOMPARE(withoutFoundry(QFontInfo(drawn).family()), expected);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
