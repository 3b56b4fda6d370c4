#include "records/RecordHistoryMessages.h"

#include "net/HeldText.h"

namespace zvr {

namespace {
constexpr HeldText kPageNotWritten{"Unable to save the record page "};
constexpr HeldText kPageNotMoved{"Unable to archive the previous record page "};
} // namespace

std::string MessageText(RecordHistoryMessage message) {
    switch (message) {
    case RecordHistoryMessage::PageNotWritten:
        return kPageNotWritten.Reveal();
    case RecordHistoryMessage::PageNotMoved:
        return kPageNotMoved.Reveal();
    }
    return {};
}

} // namespace zvr
