#pragma once

#include <QString>
#include <QStringList>

#include <dlfcn.h>

// A shared library loaded the first time one of its routines is needed rather than with the
// program: the library and those it brings would otherwise be loaded and bound at every start for
// nothing. It stays loaded for the rest of the run. Take finds a routine by its name; Complete says
// whether the library loaded and every routine taken was found.
class TLazyLibrary {
public:
    explicit TLazyLibrary(const char* soName) : FHandle(dlopen(soName, RTLD_NOW | RTLD_LOCAL))
    {
        if (!FHandle) {
            const char* why = dlerror();
            FError = why ? QString::fromLocal8Bit(why) : QString::fromLatin1(soName);
        }
    }

    bool Loaded() const { return FHandle != nullptr; }
    // Why the library did not load (the loader's text).
    const QString& Error() const { return FError; }

    template <typename Routine>
    void Take(Routine& routine, const char* name)
    {
        routine = FHandle ? reinterpret_cast<Routine>(dlsym(FHandle, name)) : nullptr;
        if (!routine)
            FMissing << QString::fromLatin1(name);
    }
    // The routines taken that the library lacks.
    const QStringList& Missing() const { return FMissing; }
    bool Complete() const { return FHandle && FMissing.isEmpty(); }

private:
    void* FHandle;
    QString FError;
    QStringList FMissing;
};
