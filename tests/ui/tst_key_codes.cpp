// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A letter key gives the code of the Latin letter it types or, under a layout of another script, the code of the US
// letter at its place; the arrows stay arrows. What each key types in each layout comes from the XKB descriptions.
#include "qtview/GameKeys.h"

#include <QTest>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace {

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using KeymapPtr = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;
using StatePtr = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

// One layout of a 105-key PC keyboard, as XKB describes it.
class Layout
{
public:
    Layout(xkb_context *context, const char *name)
    {
        const xkb_rule_names names{"evdev", "pc105", name, "", ""};
        m_keymap.reset(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    bool valid() const { return m_keymap != nullptr; }
    // The keysym of a key, with or without Shift held.
    xkb_keysym_t typed(xkb_keycode_t key, bool shift) const
    {
        StatePtr state(xkb_state_new(m_keymap.get()), xkb_state_unref);
        const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(m_keymap.get(), XKB_MOD_NAME_SHIFT);
        xkb_state_update_mask(state.get(), shift ? 1u << shiftIndex : 0, 0, 0, 0, 0, 0);
        return xkb_state_key_get_one_sym(state.get(), key);
    }
    // The key that types a keysym without Shift, or 0.
    xkb_keycode_t keyOf(xkb_keysym_t sym) const
    {
        for (xkb_keycode_t key = xkb_keymap_min_keycode(m_keymap.get()); key <= xkb_keymap_max_keycode(m_keymap.get());
             ++key)
            if (typed(key, false) == sym)
                return key;
        return 0;
    }
    xkb_keycode_t maxKey() const { return xkb_keymap_max_keycode(m_keymap.get()); }

private:
    KeymapPtr m_keymap{nullptr, xkb_keymap_unref};
};

// Qt's key for a keysym, as its X11 and Wayland plugins make it: the arrows by name, a key that types text as the
// capital of its character.
int qtKeyOf(xkb_keysym_t sym)
{
    switch (sym) {
    case XKB_KEY_Left:
        return Qt::Key_Left;
    case XKB_KEY_Up:
        return Qt::Key_Up;
    case XKB_KEY_Right:
        return Qt::Key_Right;
    case XKB_KEY_Down:
        return Qt::Key_Down;
    default:
        return int(QChar::toUpper(xkb_keysym_to_utf32(sym)));
    }
}

bool isLatinCapital(int qtKey)
{
    return qtKey >= 'A' && qtKey <= 'Z';
}

} // namespace

class TestKeyCodes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_context);
        QVERIFY2(m_us.valid(), "no XKB description of the US layout (xkb-data)");
    }

    void letterKeys_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("latin");
        // The US letters whose places type the letters of the game's keys A and Z in this layout.
        QTest::addColumn<char>("placeOfA");
        QTest::addColumn<char>("placeOfZ");
        QTest::newRow("US") << "us" << true << 'a' << 'z';
        QTest::newRow("French AZERTY") << "fr" << true << 'q' << 'w';
        QTest::newRow("German QWERTZ") << "de" << true << 'a' << 'y';
        QTest::newRow("Russian") << "ru" << false << 'a' << 'z';
        QTest::newRow("Ukrainian") << "ua" << false << 'a' << 'z';
        QTest::newRow("Greek") << "gr" << false << 'a' << 'z';
    }
    void letterKeys()
    {
        QFETCH(QString, layout);
        QFETCH(bool, latin);
        QFETCH(char, placeOfA);
        QFETCH(char, placeOfZ);
        const Layout keys(m_context.get(), qPrintable(layout));
        QVERIFY(keys.valid());
        const xkb_keycode_t aKey = m_us.keyOf(xkb_keysym_t(placeOfA));
        const xkb_keycode_t zKey = m_us.keyOf(xkb_keysym_t(placeOfZ));
        QCOMPARE(isLatinCapital(qtKeyOf(keys.typed(aKey, false))), latin);

        int letters = 0;
        for (xkb_keycode_t key = 8; key <= keys.maxKey(); ++key) {
            for (bool shift : {false, true}) {
                const int qtKey = qtKeyOf(keys.typed(key, shift));
                if (!QChar::isLetter(char32_t(qtKey)))
                    continue;
                ++letters;
                const int usPlace = qtKeyOf(m_us.typed(key, false));
                const int expected = isLatinCapital(qtKey) ? qtKey : isLatinCapital(usPlace) ? usPlace : 0;
                const int code = qtview::gameKeyCode(qtKey, key);
                QVERIFY2(code == expected, qPrintable(QStringLiteral("key %1 (%2) gave %3, not %4")
                                                          .arg(key).arg(QChar(char32_t(qtKey))).arg(code).arg(expected)));
                QCOMPARE(code == 65, key == aKey);
                QCOMPARE(code == 90, key == zKey);
            }
        }
        // Each of these layouts types letters on at least 24 of the 26 places, with and without Shift.
        QVERIFY(letters >= 2 * 24);
        QCOMPARE(qtview::gameKeyCode(qtKeyOf(keys.typed(m_us.keyOf(XKB_KEY_Up), false)), m_us.keyOf(XKB_KEY_Up)), 38);
        QCOMPARE(qtview::gameKeyCode(qtKeyOf(keys.typed(m_us.keyOf(XKB_KEY_Down), true)), m_us.keyOf(XKB_KEY_Down)), 40);
    }

    // Where the window system numbers keys otherwise, a letter of another script has no place and no code.
    void placesOnlyFromXkbKeycodes_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("code");
        QTest::newRow("xcb") << "xcb" << 65;
        QTest::newRow("wayland") << "wayland" << 65;
        QTest::newRow("wayland-egl") << "wayland-egl" << 65;
        QTest::newRow("offscreen") << "offscreen" << 0;
        QTest::newRow("windows") << "windows" << 0;
    }
    void placesOnlyFromXkbKeycodes()
    {
        QFETCH(QString, platform);
        QFETCH(int, code);
        const xkb_keycode_t aKey = m_us.keyOf(XKB_KEY_a);
        const quint32 place = qtview::xkbKeycodeOf(aKey, qtview::windowSystemOf(platform));
        QCOMPARE(qtview::gameKeyCode(qtKeyOf(XKB_KEY_Cyrillic_ef), place), code);
        QCOMPARE(qtview::gameKeyCode(Qt::Key_A, place), 65);
    }

    // Keys that type no letter keep the codes the game knows them by, whatever the layout.
    void keysByName_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("code");
        QTest::newRow("0") << int(Qt::Key_0) << 48;
        QTest::newRow("9") << int(Qt::Key_9) << 57;
        QTest::newRow("Left") << int(Qt::Key_Left) << 37;
        QTest::newRow("Up") << int(Qt::Key_Up) << 38;
        QTest::newRow("Right") << int(Qt::Key_Right) << 39;
        QTest::newRow("Down") << int(Qt::Key_Down) << 40;
        QTest::newRow("Space") << int(Qt::Key_Space) << 32;
        QTest::newRow("Return") << int(Qt::Key_Return) << 13;
        QTest::newRow("Enter is Return") << int(Qt::Key_Enter) << 13;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 27;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << 16;
        QTest::newRow("Control") << int(Qt::Key_Control) << 17;
        QTest::newRow("a symbol has none") << int(Qt::Key_Slash) << 0;
    }
    void keysByName()
    {
        QFETCH(int, qtKey);
        QFETCH(int, code);
        QCOMPARE(qtview::gameKeyCode(qtKey, m_us.keyOf(XKB_KEY_a)), code);
    }

private:
    Context m_context{xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref};
    Layout m_us{m_context.get(), "us"};
};

QTEST_APPLESS_MAIN(TestKeyCodes)
#include "tst_key_codes.moc"
