#include "updater/game_updater.h"

int ZVGameUpdater::AddProgress(float delta) {
    m_progress += delta;
    // 100 would tell the progress dialog that the run is over while it is still going.
    if (m_progress >= 100.0f) m_progress = 99.0f;
    if (!(m_progress >= 0.0f)) m_progress = 0.0f;  // also catches a NaN
    return static_cast<int>(m_progress);
}
