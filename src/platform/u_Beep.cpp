/*
 * Sounds the application's beep and counts each call in one process-wide counter that only grows.
 */
#include "u_Beep.h"

#include <QApplication>

namespace qv {

namespace {

int &BeepCounter()
{
    static int count = 0;
    return count;
}

} // namespace

void MessageBeep()
{
    ++BeepCounter();
    QApplication::beep();
}

int MessageBeepCount()
{
    return BeepCounter();
}

} // namespace qv
