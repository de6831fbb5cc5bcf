// Reaches a window's or dialog's widgets and actions the way the tests drive them: by object name.
#pragma once

#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <ostream>

// Lets a failed EXPECT_EQ print Qt texts readably.
inline void PrintTo(const QString &Text, std::ostream *Out) {
    *Out << '"' << Text.toStdString() << '"';
}

// The child of Parent of type T named Name. A missing one ends the run with its name, rather than
// letting the caller dereference a null pointer.
template <typename T> T *Child(const QObject *Parent, const char *Name) {
    T *Found = Parent->findChild<T *>(QLatin1String(Name));
    if (!Found) {
        std::fprintf(stderr, "%s has no %s named \"%s\"\n", Parent->metaObject()->className(),
                     T::staticMetaObject.className(), Name);
        std::abort();
    }
    return Found;
}

template <typename T> T *Child(const QObject &Parent, const char *Name) {
    return Child<T>(&Parent, Name);
}
