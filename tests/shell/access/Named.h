#pragma once

// Controls found as a user finds them: by their names, below the window or
// a page.

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace qw::test {

// The control of type T named name below root; a test that asks for one
// the window does not have fails with the name.
template <typename T>
T* named(const QObject& root, const char* name) {
    if (T* found = root.findChild<T*>(QLatin1String(name))) return found;
    throw std::logic_error(std::string("no control ") + name + " of the asked kind below " +
                           root.objectName().toStdString());
}

} // namespace qw::test

// A finder named as the control: Name(root) is the control Name below root.
#define QW_CONTROL(Type, Name) \
    inline Type* Name(const QObject& root) { return ::qw::test::named<Type>(root, #Name); }
