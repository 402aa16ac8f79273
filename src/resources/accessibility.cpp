/*
 * Keeps one settings object, made on first use and shared by every caller.
 */
#include "resources/accessibility.h"

Accessibility& Accessibility::Current() {
  static Accessibility current;
  return current;
}
