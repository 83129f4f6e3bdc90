#pragma once

// Makes a check that nothing was started certain rather than timed. The test is the subreaper of
// what it starts: a program left behind by one that has ended becomes the test's own child, so
// the test can wait until every program it started, and every program those started, has ended.

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

// Called before the test starts anything; a program orphaned before it is not waited for.
inline bool AdoptDescendants() {
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

// Waits until every child of the test has ended, those it adopted included. Only while no child
// of its own is still wanted running, such as one a QProcess waits for.
inline void WaitForDescendants() {
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
}
