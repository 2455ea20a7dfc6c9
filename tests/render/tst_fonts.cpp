// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window's text is drawn in the face it was designed in where the machine has it, else in the first stand-in the
// machine has: a missing face must not become the desktop's generic sans, which fontconfig offers for any name.
#include "screens/Options.h"
#include "screens/Story.h"
#include "support/GameFixture.h"
#include "qtview/Fonts.h"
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
        QTest::addColumn<runtime::FontSpec>("font");
        QTest::addColumn<QString>("designedFace");
        GameFixture game;
        QTest::newRow("story text") << game.form<screens::Form4>().txtStory.look().font << "MS Sans Serif";
        QTest::newRow("options header") << game.form<screens::Form2>().lblOptionsHeader.look().font
                                        << "MS Sans Serif";
        QTest::newRow("story heading") << game.form<screens::Form4>().lblHead.look().font << "Rockwell Extra Bold";
        QTest::newRow("victory text") << game.form<victory::Form5>().Label1.look().font << "Rockwell Extra Bold";
        QTest::newRow("controls without a font") << runtime::FontSpec{} << "MS Sans Serif";
    }

    void textsAreDrawnInTheirDesignedFaceOrTheFirstStandIn()
    {
        QFETCH(runtime::FontSpec, font);
        QFETCH(QString, designedFace);
        const QFont drawn = qtview::toFont(font, qtview::defaultControlFont());
        QCOMPARE(drawn.families().value(0), designedFace);
        const QString expected = firstInstalled(drawn.families());
        QVERIFY2(!expected.isEmpty(), qPrintable("none of " + drawn.families().join(", ") + " is installed"));
        QCOMPARE(withoutFoundry(QFontInfo(drawn).family()), expected);
    }

    // Every text is drawn at the size, weight and style it was designed with; those without a font of their own
    // take the controls' default, 8.25 pt.
    void textsAreDrawnAtTheirDesignedSizeAndStyle_data()
    {
        QTest::addColumn<runtime::FontSpec>("font");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        GameFixture game;
        const auto &story = game.form<screens::Form4>();
        const auto &options = game.form<screens::Form2>();
        QTest::newRow("story text") << story.txtStory.look().font << 12.0 << 700 << false << false;
        QTest::newRow("story heading") << story.lblHead.look().font << 20.25 << 800 << true << true;
        QTest::newRow("Play button") << story.Command1.look().font << 12.0 << 800 << false << false;
        QTest::newRow("Exit button") << story.cmdExit.look().font << 8.25 << 400 << false << false;
        QTest::newRow("Torvak's name") << story.lblTorvak.look().font << 8.25 << 400 << false << false;
        QTest::newRow("Melzin's name") << story.lblMelzin.look().font << 8.25 << 400 << false << false;
        QTest::newRow("options header") << options.lblOptionsHeader.look().font << 13.5 << 700 << false << true;
        QTest::newRow("game speed") << options.Label1.look().font << 8.25 << 400 << false << false;
        QTest::newRow("Do Battle") << options.cmdOk.look().font << 8.25 << 400 << false << false;
        QTest::newRow("Torvak wins") << game.form<victory::Form5>().Label1.look().font << 14.25 << 700 << false
                                     << false;
        QTest::newRow("Melzin wins") << game.form<victory::Form6>().Label1.look().font << 14.25 << 700 << false
                                     << false;
    }

    void textsAreDrawnAtTheirDesignedSizeAndStyle()
    {
        QFETCH(runtime::FontSpec, font);
        QFETCH(double, points);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QCOMPARE(font.weight, weight);
        const QFont drawn = qtview::toFont(font, qtview::defaultControlFont());
        QCOMPARE(drawn.pointSizeF(), points);
        QCOMPARE(int(drawn.weight()), weight);
        QCOMPARE(drawn.italic(), italic);
        QCOMPARE(drawn.underline(), underline);
    }

    // Every text and face in the colours it was designed with: the labels' text and background (the names have
    // none: they are transparent), the graphical buttons' faces, the option buttons' text.
    void textsAndFacesAreInTheirDesignedColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        const QColor yellow(0xff, 0xff, 0x00), red(0xff, 0x00, 0x00), black(0x00, 0x00, 0x00);
        GameFixture game;
        const auto &story = game.form<screens::Form4>();
        const auto &options = game.form<screens::Form2>();
        const auto label = [](const char *name, const runtime::Label &l, const QColor &fore, const QColor &back) {
            QTest::addRow("%s text", name) << l.look().foreColor << fore;
            if (back.isValid())
                QTest::addRow("%s background", name) << l.look().backColor << back;
        };
        label("story text", story.txtStory, yellow, black);
        label("story heading", story.lblHead, yellow, black);
        label("Torvak's name", story.lblTorvak, red, QColor());
        label("Melzin's name", story.lblMelzin, red, QColor());
        label("game speed", options.Label1, yellow, black);
        label("options header", options.lblOptionsHeader, yellow, black);
        label("Torvak wins", game.form<victory::Form5>().Label1, yellow, black);
        label("Melzin wins", game.form<victory::Form6>().Label1, yellow, black);
        QTest::newRow("Play face") << story.Command1.look().backColor << red;
        QTest::newRow("Exit face") << story.cmdExit.look().backColor << red;
        QTest::newRow("Do Battle face") << options.cmdOk.look().backColor << yellow;
        QTest::newRow("Instructions face") << options.cmdControls.look().backColor << yellow;
        QTest::newRow("options Exit face") << options.cmdExit.look().backColor << yellow;
        QTest::newRow("two players text") << options.optTwo.foreColor() << yellow;
        QTest::newRow("one player text") << options.optOne.foreColor() << yellow;
    }

    void textsAndFacesAreInTheirDesignedColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        QCOMPARE(colour, expected);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
