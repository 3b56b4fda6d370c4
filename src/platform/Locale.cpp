#include "platform/Locale.h"

namespace zvr::platform {

// The program's own defaults, which a host locale it cannot read leaves in place.
LocaleInfo::LocaleInfo()
    : DecimalSeparator('.'), ThousandSeparator(','), ShortDateFormat("M/d/yyyy"),
      LongTimeFormat("h:mm:ss tt"), TimeAMString("AM"),
      TimePMString("PM"), ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
      LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                     "July",    "August",   "September", "October", "November", "December"},
      ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, LongDayNames{"Sunday",   "Monday",
                                                                                   "Tuesday",  "Wednesday",
                                                                                   "Thursday", "Friday",
                                                                                   "Saturday"} {}

} // namespace zvr::platform
