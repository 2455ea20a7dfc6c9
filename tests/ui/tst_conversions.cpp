// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Numbers round half to even into 16 and 32 bits, texts give their leading number, numbers their default text.
#include "runtime/Conversions.h"

#include <QTest>
#include <cmath>
#include <limits>

// Feeds runtime conversions with fixed inputs and compares each result with a stored value. Most
// checks come in pairs: a function ending in _data fills a table, and Qt Test runs the slot of the
// same name once per row, where QFETCH reads the columns by name and type. A column's name and
// type must therefore match in both halves. The slots share no state, so they can run in any
// order.
class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // 2.5 and 3.5 are needed together: rounding halves up would give 3 and 4, cutting off the
        // fraction 2 and 3; only half to even gives 2 and 4.
        QTest::newRow("half down to even") << 2.5 << 2;
        QTest::newRow("half up to even") << 3.5 << 4;
        QTest::newRow("negative half") << -2.5 << -2;
        QTest::newRow("below half") << 97.4 << 97;
        QTest::newRow("above half") << 97.6 << 98;
        QTest::newRow("whole") << 4395.0 << 4395;
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        // QCOMPARE wants one type on both sides, so the results are widened to the int of the
        // column. Both widths share one expected value, so a row must fit 16 bits.
        QCOMPARE(int(runtime::toInt16(value)), expected);
        QCOMPARE(int(runtime::toInt32(value)), expected);
    }

    // Values out of range stop at the nearest limit instead of wrapping: 40000 wrapped into 16
    // bits would be -25536, not 32767. Not-a-number has no nearest limit and gives 0.
    void saturatesOutsideTheRange()
    {
        QCOMPARE(int(runtime::toInt16(40000.0)), 32767);
        QCOMPARE(int(runtime::toInt16(-40000.0)), -32768);
        QCOMPARE(runtime::toInt32(1e300), std::numeric_limits<std::int32_t>::max());
        QCOMPARE(runtime::toInt32(std::nan("")), 0);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal") << "20.3125" << 20.3125;
        QTest::newRow("negative") << "-2.5" << -2.5;
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        // Only a point is read as the decimal separator, so the "21,875" that defaultTextForm
        // writes for a comma locale reads back as 21.
        QTest::newRow("comma stops the number") << "21,875" << 21.0;
        QTest::newRow("leading blanks") << "  7.5" << 7.5;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("exponent") << "1.5E3" << 1500.0;
        QTest::newRow("D exponent") << "2d2" << 200.0;
        // An exponent letter counts only with digits behind it; otherwise the number ends before
        // the letter.
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(runtime::rtcR8ValFromBstr(text), expected);
    }

    void hugeExponentIsInfinite()
    {
        QVERIFY(std::isinf(runtime::rtcR8ValFromBstr("1e999")));
        QVERIFY(runtime::rtcR8ValFromBstr("-1e999") < 0);
        // The word is plain letters to the parser, so it gives 0 like "abc", not a not-a-number
        // value.
        QCOMPARE(runtime::rtcR8ValFromBstr("nan"), 0.0);
    }

    void defaultTextForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << 21.875 << "." << "21.875";
        QTest::newRow("comma locale") << 21.875 << "," << "21,875";
        QTest::newRow("quarter") << 6.25 << "." << "6.25";
        QTest::newRow("zero") << 0.0 << "." << "0";
        QTest::newRow("whole") << 20.0 << "." << "20";
        QTest::newRow("negative") << -2.5 << "." << "-2.5";
        QTest::newRow("fifteen digits") << 1.0 / 3.0 << "." << "0.333333333333333";
        // The input is the next double above 20; its difference lies beyond the fifteenth
        // significant digit, and the zeros left after rounding are dropped.
        QTest::newRow("rounded to fifteen") << 20.000000000000004 << "." << "20";
        QTest::newRow("small") << 0.00125 << "." << "0.00125";
        QTest::newRow("tiny uses exponent") << 0.0000125 << "." << "1.25E-05";
        QTest::newRow("large uses exponent") << 1e15 << "." << "1E+15";
        // Fifteen digits before the point still fit the plain form; 1e15 needs sixteen and
        // switches to an exponent.
        QTest::newRow("below exponent") << 123456789012345.0 << "." << "123456789012345";
        QTest::newRow("midnight") << -34559.6 << "." << "-34559.6";
    }
    void defaultTextForm()
    {
        QFETCH(double, value);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(runtime::defaultTextForm(value, separator), expected);
    }

    void floorsIntoThirtyTwoBits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << 20.3125 << 20;
        // Floor goes towards minus infinity, so -2.5 gives -3 where toInt32 gives -2.
        QTest::newRow("negative goes further down") << -2.5 << -3;
        QTest::newRow("infinity saturates") << double(INFINITY) << std::numeric_limits<int>::max();
        QTest::newRow("minus infinity saturates") << -double(INFINITY) << std::numeric_limits<int>::min();
        // The floor is 2147483648, one more than the largest 32-bit value, so the limit has to be
        // checked before narrowing.
        QTest::newRow("just above the range") << 2147483648.5 << std::numeric_limits<int>::max();
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void floorsIntoThirtyTwoBits()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(runtime::floorToInt32(value), expected);
    }
};

QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
