/*
 * Sounds the application beep and counts the calls.
 */
#include "pictavo/sounds.h"

#include <QApplication>

namespace pictavo {

namespace {
int g_beeps = 0;
}

void Beep()
{
    ++g_beeps;
    QApplication::beep();
}

int beepCount()
{
    return g_beeps;
}

} // namespace pictavo
