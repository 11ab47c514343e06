// Puts the host's process-wide state back as a fresh process has it, so that what one test left
// behind cannot reach the next. The test main runs it before and after every test; a fuzz target
// runs it for every input.
//
// - Observers go first, so nothing a test left waiting can tell a listener that is gone.
// - The main queue is drained, not emptied: its work items run, as they would have in the app,
//   and an editor they present is taken down with the rest.
// - Main thread only, like the state it puts back.
#pragma once

namespace testsupport {

void resetHostState();

}  // namespace testsupport
