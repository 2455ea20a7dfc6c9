// The arena windows, their tick, their exit rules and their keys.
#include "Arena.h"

#include "Backdrop.h"
#include "assets/BuiltIn.h"
#include "ui/Conversions.h"
#include "ui/Program.h"
#include "victory/VictoryForms.h"

#include <cmath>
#include <cstdlib>

namespace arena {

namespace {

using assets::PictureId;
using assets::builtIn;

// half(s), quarter(s): the size rounded into 32 bits, then divided with the remainder dropped.
std::int32_t half(float size)
{
    return ui::toInt32(size) / 2;
}

std::int32_t quarter(float size)
{
    return ui::toInt32(size) / 4;
}

// A centre or reference point: position plus half or quarter, added in double precision, rounded into 16 bits.
std::int16_t point(float position, std::int32_t offset)
{
    return ui::toInt16(double(position) + offset);
}

// The limit of a distance test: two sizes added, rounded into 32 bits, divided with the remainder dropped.
std::int32_t limit(float a, float b, int divisor)
{
    return ui::toInt32(a + b) / divisor;
}

// Distance tests are strict: a ball exactly at the limit is not caught.
bool near(std::int16_t a, std::int16_t b, std::int32_t limit)
{
    return std::abs(int(a) - int(b)) < limit;
}

constexpr float ballStartLeft = 3840;
constexpr float ballStartTop = 240;
constexpr float ballParkedLeft = 100;
constexpr float ballParkedTop = 100;
constexpr float paddleResetTop = 2280;
constexpr float rightExitMargin = 250;  // from the window's outer width
constexpr float bottomWallMargin = 550; // from the window's outer height
constexpr float practiceWallLeft = 5240;
constexpr float holeThrowRight = 1035; // a constant, not a read of the hole's width
constexpr float holeThrowLeft = 10;
constexpr std::int16_t paddleSpeedUp = 5;
constexpr std::int16_t holeSpeed = 65;
constexpr float paddleTopLimit = 20;
constexpr float paddleTopReset = 50;
constexpr float paddleBottomLimit = 4800;
constexpr float paddleBottomReset = 4750;

const ArenaRules twoPlayerRules{ArenaKind::TwoPlayer, QStringLiteral("Zandrel Torvak Vs Melzin"), 7905, 5625, 7080,
                                2400, 3360, 2160, 200};
const ArenaRules practiceRules{ArenaKind::Practice, QStringLiteral("Zandrel Torvak Practice Arena"), 5550, 5625,
                               5880, 2760, 3960, 2160, 150};

} // namespace

ArenaForm::ArenaForm(ui::Program &program, const ArenaRules &rules)
    : ui::Form(program, {rules.caption, rules.clientWidth, rules.clientHeight}),
      imgBlackHole(*this, QStringLiteral("imgBlackHole"), rules.holeLeft, rules.holeTop, builtIn(PictureId::BlackHole)),
      imgBall(*this, QStringLiteral("imgBall"), 3840, 240, builtIn(PictureId::Earth)),
      imgP2(*this, QStringLiteral("imgP2"), rules.p2Left, rules.p2Top, builtIn(PictureId::Melzin)),
      imgP1(*this, QStringLiteral("imgP1"), 240, 2280, builtIn(PictureId::Torvak)),
      Timer1(*this, QStringLiteral("Timer1"), 0, true),
      m_rules(rules)
{
    const ui::Picture starField = builtIn(PictureId::StarField);
    for (int i = 0; i < starFieldCount; ++i) {
        imgStars.emplace_back(*this, QStringLiteral("imgStars(%1)").arg(i), starFieldPlaces[size_t(i)].left,
                              starFieldPlaces[size_t(i)].top, starField);
        imgStars.back().setFixed(true);
    }
    const ui::Picture tile = builtIn(PictureId::StarTile);
    for (int i = 0; i < tileCount; ++i) {
        const Place place = tilePlace(i);
        Image1.emplace_back(*this, QStringLiteral("Image1(%1)").arg(i), place.left, place.top, tile);
        Image1.back().setFixed(true); // no code moves the backdrop
    }

    std::vector<ui::Control *> order;
    if (rules.kind == ArenaKind::Practice)
        order.push_back(&imgP2);
    for (int i = starFieldCount - 1; i >= 0; --i)
        order.push_back(&imgStars[size_t(i)]);
    order.push_back(&imgBlackHole);
    order.push_back(&imgBall);
    if (rules.kind == ArenaKind::TwoPlayer)
        order.push_back(&imgP2);
    order.push_back(&imgP1);
    for (int i = tileCount - 1; i >= 0; --i)
        order.push_back(&Image1[size_t(i)]);
    setStacking(std::move(order));

    addTimer(Timer1);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void ArenaForm::Form_Load()
{
    livesP1 = 3;
    if (m_rules.kind == ArenaKind::TwoPlayer)
        livesP2 = 3;
    ballDir = QStringLiteral("dl");
    ballSpeedX = 40;
    ballSpeedY = 40;
}

void ArenaForm::Timer1_Timer()
{
    ArenaTick();
}

void ArenaForm::ArenaTick()
{
    // Exits and the right wall.
    if (imgBall.Left() <= 0)
        applyLeftExit();
    applyRightSide();

    // Bottom and top walls.
    if (imgBall.Top() >= Height() - bottomWallMargin && ballDir == u"dr")
        ballDir = QStringLiteral("ur");
    if (imgBall.Top() >= Height() - bottomWallMargin && ballDir == u"dl")
        ballDir = QStringLiteral("ul");
    if (imgBall.Top() <= 0 && ballDir == u"ur")
        ballDir = QStringLiteral("dr");
    if (imgBall.Top() <= 0 && ballDir == u"ul")
        ballDir = QStringLiteral("dl");

    // The move: left or right first, then up or down.
    if (ballDir == u"dr") {
        imgBall.setLeft(imgBall.Left() + float(ballSpeedX));
        imgBall.setTop(imgBall.Top() + float(ballSpeedY));
    } else if (ballDir == u"dl") {
        imgBall.setLeft(imgBall.Left() - float(ballSpeedX));
        imgBall.setTop(imgBall.Top() + float(ballSpeedY));
    } else if (ballDir == u"ul") {
        imgBall.setLeft(imgBall.Left() - float(ballSpeedX));
        imgBall.setTop(imgBall.Top() - float(ballSpeedY));
    } else if (ballDir == u"ur") {
        imgBall.setLeft(imgBall.Left() + float(ballSpeedX));
        imgBall.setTop(imgBall.Top() - float(ballSpeedY));
    }

    // Centres; the hole's reference point is a quarter of its size in from its corner, not its middle.
    const std::int16_t ballY = point(imgBall.Top(), half(imgBall.Height()));
    const std::int16_t p1Y = point(imgP1.Top(), half(imgP1.Height()));
    const std::int16_t p2Y = point(imgP2.Top(), half(imgP2.Height()));
    const std::int16_t holeY = point(imgBlackHole.Top(), quarter(imgBlackHole.Height()));
    const std::int16_t ballX = point(imgBall.Left(), half(imgBall.Width()));
    const std::int16_t p1X = point(imgP1.Left(), half(imgP1.Width()));
    const std::int16_t p2X = point(imgP2.Left(), half(imgP2.Width()));
    const std::int16_t holeX = point(imgBlackHole.Left(), quarter(imgBlackHole.Width()));

    // Paddles turn only a ball that moves towards them, and speed it up.
    if (near(ballY, p1Y, limit(imgP1.Height(), imgBall.Height(), 2))) {
        if (near(ballX, p1X, limit(imgP1.Width(), imgBall.Width(), 2)) && ballDir == u"ul") {
            ballDir = QStringLiteral("ur");
            ballSpeedX += paddleSpeedUp;
            ballSpeedY += paddleSpeedUp;
        }
        if (near(ballX, p1X, limit(imgP1.Width(), imgBall.Width(), 2)) && ballDir == u"dl") {
            ballDir = QStringLiteral("dr");
            ballSpeedX += paddleSpeedUp;
            ballSpeedY += paddleSpeedUp;
        }
    }
    if (near(ballY, p2Y, limit(imgP2.Height(), imgBall.Height(), 2))) {
        if (near(ballX, p2X, limit(imgP2.Width(), imgBall.Width(), 2)) && ballDir == u"ur") {
            ballDir = QStringLiteral("ul");
            ballSpeedX += paddleSpeedUp;
            ballSpeedY += paddleSpeedUp;
        }
        if (near(ballX, p2X, limit(imgP2.Width(), imgBall.Width(), 2)) && ballDir == u"dr") {
            ballDir = QStringLiteral("dl");
            ballSpeedX += paddleSpeedUp;
            ballSpeedY += paddleSpeedUp;
        }
    }

    // The black hole swallows the ball and throws it out in one of four directions.
    if (near(ballY, holeY, limit(imgBlackHole.Height(), imgBall.Height(), 5))
        && near(ballX, holeX, limit(imgBlackHole.Width(), imgBall.Width(), 5))) {
        rtcRandomize(0.0); // an empty value counts as 0
        const float d = rtcRandomNext();
        const int r = 1 + int(std::floor(4.0f * d));
        switch (r) {
        case 1:
            ballDir = QStringLiteral("ur");
            imgBall.setLeft(imgBlackHole.Left() + holeThrowRight);
            break;
        case 2:
            ballDir = QStringLiteral("dl");
            imgBall.setLeft(imgBlackHole.Left() - holeThrowLeft);
            break;
        case 3:
            ballDir = QStringLiteral("dr");
            imgBall.setLeft(imgBlackHole.Left() + holeThrowRight);
            break;
        case 4:
            ballDir = QStringLiteral("ul");
            imgBall.setLeft(imgBlackHole.Left() - holeThrowLeft);
            break;
        default:
            break;
        }
        ballSpeedY = holeSpeed;
        ballSpeedX = holeSpeed;
    }

    // Paddle limits; the practice arena holds only Torvak's paddle.
    const bool both = m_rules.kind == ArenaKind::TwoPlayer;
    if (both && imgP2.Top() <= paddleTopLimit)
        imgP2.setTop(paddleTopReset);
    if (imgP1.Top() <= paddleTopLimit)
        imgP1.setTop(paddleTopReset);
    if (both && imgP2.Top() >= paddleBottomLimit)
        imgP2.setTop(paddleBottomReset);
    if (imgP1.Top() >= paddleBottomLimit)
        imgP1.setTop(paddleBottomReset);
}

void ArenaForm::applyLeftExit()
{
    if (m_rules.kind == ArenaKind::TwoPlayer)
        applyExit(livesP1, QStringLiteral("Torvak looses a life"), QStringLiteral("Melzin Wins the battle!"),
                  &ArenaForm::showMelzinWins);
    else
        applyExit(livesP1, QStringLiteral("Torvak looses a life"),
                  QStringLiteral("Your good but you need more practice!"), &ArenaForm::noWinnerWindow);
}

void ArenaForm::applyRightSide()
{
    if (m_rules.kind == ArenaKind::TwoPlayer) {
        if (imgBall.Left() >= Width() - rightExitMargin)
            applyExit(livesP2, QStringLiteral("Melzin looses a life"), QStringLiteral("Torvak Wins the battle!"),
                      &ArenaForm::showTorvakWins);
        return;
    }
    // The practice wall sends the ball back.
    if (imgBall.Left() >= practiceWallLeft && ballDir == u"dr")
        ballDir = QStringLiteral("dl");
    if (imgBall.Left() >= practiceWallLeft && ballDir == u"ur")
        ballDir = QStringLiteral("ul");
}

void ArenaForm::applyExit(std::int16_t &lives, const QString &lostLife, const QString &ending,
                          void (ArenaForm::*showWinner)())
{
    // The timer is off while a message is open, so no tick starts meanwhile.
    if (lives == 3 || lives == 2) {
        lives -= 1;
        Timer1.setEnabled(false);
        imgBall.setLeft(ballStartLeft);
        imgBall.setTop(ballStartTop);
        rtcMsgBox(lostLife);
        imgP1.setTop(paddleResetTop);
        imgP2.setTop(paddleResetTop);
        Timer1.setEnabled(true);
    } else if (lives == 1) {
        Timer1.setEnabled(false);
        rtcMsgBox(ending);
        imgBall.setLeft(ballParkedLeft);
        imgBall.setTop(ballParkedTop);
        (this->*showWinner)();
    }
}

void ArenaForm::showTorvakWins()
{
    program().form<victory::Form5>().Show();
}

void ArenaForm::showMelzinWins()
{
    program().form<victory::Form6>().Show();
}

void ArenaForm::Form_KeyUp(int KeyCode, int Shift)
{
    (void)Shift; // A moves the paddle with or without Shift
    const float step = m_rules.keyStep;
    if (KeyCode == keyA)
        imgP1.setTop(imgP1.Top() - step);
    else if (KeyCode == keyUp && m_rules.kind == ArenaKind::TwoPlayer)
        imgP2.setTop(imgP2.Top() - step);
    else if (KeyCode == keyZ)
        imgP1.setTop(imgP1.Top() + step);
    else if (KeyCode == keyDown && m_rules.kind == ArenaKind::TwoPlayer)
        imgP2.setTop(imgP2.Top() + step);
}

Form1::Form1(ui::Program &program) : ArenaForm(program, twoPlayerRules) {}

Form3::Form3(ui::Program &program) : ArenaForm(program, practiceRules) {}

} // namespace arena
