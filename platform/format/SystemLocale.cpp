#include "platform/format/SystemLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace qelm::platform {

char systemDecimalSeparator() {
  // A locale object of its own, so the process's global locale (and every
  // file conversion that relies on "C") stays as it is.
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
  const char separator =
      radix && std::strlen(radix) == 1 && static_cast<unsigned char>(radix[0]) < 128 ? radix[0] : '.';
  ::freelocale(user);
  return separator;
}

}  // namespace qelm::platform
