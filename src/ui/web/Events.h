#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace zvr {

class Publisher;

using EventReply = std::function<void(const nlohmann::json& answer)>;

// Applies one event of the page (docs/ui-protocol.md) to the controls of the
// publisher's desktop; GUI thread only. The event is checked first: an unknown target,
// a hidden or disabled control, a wrong field or an event that a modal box
// does not let through is answered {"ok": false, "error": ...} and changes
// nothing. Otherwise the matching handlers run, and reply gets
// {"ok": true, "version": V} at the first publication after the event
// started: when its handlers are done, or earlier when one of them waits in
// a nested loop (a message box, a request). reply is called exactly once.
// An exception from a handler is passed on to the caller (the loop's
// exception handler) after the answer went out.
void ApplyEvent(Publisher& publisher, const nlohmann::json& event, EventReply reply);

// The same from any thread: the event is posted into the desktop's loop.
void PostEvent(Publisher& publisher, nlohmann::json event, EventReply reply);

} // namespace zvr
