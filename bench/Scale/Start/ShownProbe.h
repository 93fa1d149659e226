#pragma once

// Ends a start-up bench's program as soon as its main window paints for the first time, printing
// "shown <processor seconds of the process>" on the standard output, so that the bench can time the
// start to the window shown from outside and read the processor time the whole process took.

#include <QEvent>
#include <QMainWindow>
#include <QObject>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

class TShownProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            const double cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
            std::printf("shown %.6f\n", cpu);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};
