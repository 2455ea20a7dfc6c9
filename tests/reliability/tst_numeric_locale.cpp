// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The speed text is read with a point and written with the given separator whatever the C library's numeric
// locale: QApplication takes LC_NUMERIC from the environment, and a German user's locale must not turn the
// proposed "21,875" into "2,.1875" nor read "1.5e3" as 1.
#include "support/StderrCapture.h"
#include "runtime/Conversions.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <clocale>
#include <cstdio>

class TestNumericLocale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Only the C locales may be installed: build a German one of our own and point the C library at it.
        QVERIFY(m_locales.isValid());
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                      QStringLiteral("UTF-8"), m_locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        if (!localedef.waitForFinished(60000) || localedef.exitCode() > 1) // 1: warnings only
            QSKIP("localedef cannot build de_DE.UTF-8 here (the Debian package 'locales' holds its source)");
        qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
        QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "the German locale was built but does not load");
        // The locale really writes a comma, or this test would prove nothing.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        QCOMPARE(QByteArray(probe), QByteArray("1,5"));
    }
    void cleanupTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    void readsWithAPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("interval");
        QTest::newRow("fraction") << "21.875" << 21.875 << 21;
        QTest::newRow("exponent") << "1.5e3" << 1500.0 << 1500;
        QTest::newRow("D exponent") << "2.5D1" << 25.0 << 25;
        QTest::newRow("negative") << "-2.5" << -2.5 << -3;
        QTest::newRow("comma ends the number") << "21,875" << 21.0 << 21;
    }
    void readsWithAPoint()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(int, interval);
        QCOMPARE(runtime::rtcR8ValFromBstr(text), value);
        QCOMPARE(runtime::floorToInt32(runtime::rtcR8ValFromBstr(text)), interval);
    }

    // Without the C numeric locale a number is read in the program's own (German) one, its point taken as the
    // comma; one line says so.
    void readsWithAPointWithoutTheCLocale()
    {
        StderrCapture errors;
        runtime::setNewLocaleCall([](int, const char *, locale_t) -> locale_t {
            errno = ENOMEM;
            return locale_t(nullptr);
        });
        const double fraction = runtime::rtcR8ValFromBstr(QStringLiteral("21.875"));
        const double exponent = runtime::rtcR8ValFromBstr(QStringLiteral("1.5e3"));
        const double comma = runtime::rtcR8ValFromBstr(QStringLiteral("21,875"));
        runtime::setNewLocaleCall(::newlocale);
        const QStringList lines = errors.lines();
        QCOMPARE(fraction, 21.875);
        QCOMPARE(exponent, 1500.0);
        QCOMPARE(comma, 21.0);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(QStringLiteral("zandrel: cannot make the C numeric locale")),
                 qPrintable(lines[0]));
        QCOMPARE(runtime::rtcR8ValFromBstr(QStringLiteral("21.875")), 21.875);
    }

    void writesWithTheGivenSeparator_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << 21.875 << "," << "21,875";
        QTest::newRow("point") << 21.875 << "." << "21.875";
        QTest::newRow("small") << 0.0000125 << "," << "1,25E-05";
        QTest::newRow("large") << 1.5e20 << "," << "1,5E+20";
        QTest::newRow("whole") << 4000.0 << "," << "4000";
    }
    void writesWithTheGivenSeparator()
    {
        QFETCH(double, value);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QCOMPARE(runtime::defaultTextForm(value, separator), text);
    }

private:
    QTemporaryDir m_locales;
};

QTEST_GUILESS_MAIN(TestNumericLocale)
#include "tst_numeric_locale.moc"
