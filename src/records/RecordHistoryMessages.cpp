/*
 * MessageText reveals the held wording of three record history messages, and PrunedPagesText puts
 * a count before the singular or plural pruning text.
 */
#include "records/RecordHistoryMessages.h"

#include "net/HeldText.h"

namespace zvr {

namespace {
constexpr HeldText kPageNotWritten{"Unable to save the record page "};
constexpr HeldText kPageNotMoved{"Unable to archive the previous record page "};
constexpr HeldText kPagesPruned{" old record pages removed"};
constexpr HeldText kPagePruned{" old record page removed"};
} // namespace

std::string MessageText(RecordHistoryMessage message) {
    switch (message) {
    case RecordHistoryMessage::PageNotWritten:
        return kPageNotWritten.Reveal();
    case RecordHistoryMessage::PageNotMoved:
        return kPageNotMoved.Reveal();
    case RecordHistoryMessage::PagesPruned:
        return kPagesPruned.Reveal();
    }
    return {};
}

std::string PrunedPagesText(std::size_t count) {
    // Only a count of exactly 1 takes the singular, so 0 and 3 give "0 old record pages removed"
    // and "3 old record pages removed".
    return std::to_string(count) +
           (count == 1 ? kPagePruned.Reveal() : MessageText(RecordHistoryMessage::PagesPruned));
}

} // namespace zvr
