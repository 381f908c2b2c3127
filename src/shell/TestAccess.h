#pragma once

namespace qw::shell {

// The tests' way to the state of a class of the shell: a specialisation
// for the class, which the class names as its friend. Its controls the
// tests find by their names, as a user finds them by their labels.
template <typename T>
struct TestAccess;

} // namespace qw::shell
