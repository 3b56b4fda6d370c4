/*
 * Decodes one stored high-score row: the name up to its first NUL within 16 bytes, then the
 * following single.
 */
#include "recorder/RecEntry.h"

#include "recorder/LittleEndian.h"

namespace zvr {

TRecEntry ParseRecEntry(std::string_view bytes) {
    TRecEntry entry;
    const std::string_view name = bytes.substr(0, TRecEntry::NameSize);
    entry.Name = std::string(name.substr(0, name.find('\0')));
    entry.Time = ReadSingle(bytes.substr(TRecEntry::NameSize));
    return entry;
}

} // namespace zvr
