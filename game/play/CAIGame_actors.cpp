// The game controller's services to the level actors: the angle functions over the pack "6"
// tables (4096 units a turn), the shared random draw, the brick-template search, the trail
// recording of every ball and the frame scaling of speeds. Without a loaded table the angle
// functions answer 0 rather than read past nothing.
#include "game/controller/CAIGame.h"

#include "framework/CRandom.h"

int CAIGame::getCos(int angle)
{
    if (!m_cosinusArray)
        return 0;
    const int i = angle & 4095;
    if (i <= 1024)
        return m_cosinusArray[i];
    if (i <= 2048)
        return -m_cosinusArray[2048 - i];
    if (i <= 3072)
        return -m_cosinusArray[i - 2048];
    return m_cosinusArray[4096 - i];
}

int CAIGame::atan2(int x, int y)
{
    if (x == 0)
        return y < 0 ? 3072 : 1024;
    if (!s_atanTable)
        return 0;
    // T(p, q): twice the table entry of the slope p / q, p the smaller component.
    auto T = [](int64_t p, int64_t q) { return 2 * int(s_atanTable[size_t(p * 512 / q)]); };
    const int64_t X = x, Y = y;
    if (X > 0) {
        if (Y >= 0)
            return X >= Y ? T(Y, X) : 1024 - T(X, Y);
        return X < -Y ? 3072 + T(X, -Y) : 4096 - T(-Y, X);
    }
    const int64_t a = -X;
    if (Y >= 0)
        return a < Y ? 1024 + T(a, Y) : 2048 - T(Y, a);
    return a < -Y ? 3072 - T(a, -Y) : 2048 + T(-Y, a);
}

int CAIGame::normAngle(int angle)
{
    // The same as stepping by whole turns, without a loop as long as the angle.
    if (angle >= -2048 && angle <= 2048)
        return angle;
    int64_t a = angle % 4096;
    if (a > 2048)
        a -= 4096;
    else if (a < -2048)
        a += 4096;
    return int(a);
}

int CAIGame::Random(int n) { return n <= 0 ? 0 : CRandom::Random(n); }

int CAIGame::SearchType(int key1, int key2)
{
    for (int i = 0; i < _bricks_stats.length; ++i) {
        const CDataArray<int32_t>& row = _bricks_stats.data[i];
        if (row.length > 2 && row.data[1] == key1 && row.data[2] == key2)
            return i;
    }
    return -1;
}

void CAIGame::UpdateTrailInfo()
{
    for (int i = 0; i < _nb_ball && i < int(sizeof _ball / sizeof _ball[0]); ++i)
        if (_ball[i])
            _ball[i]->UpdateBallTrailInfo();
}
