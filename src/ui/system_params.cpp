#include "ui/system_params.hpp"

namespace kv {

SystemParams& Params() {
  static SystemParams params;
  return params;
}

DerivedParams& Derived() {
  static DerivedParams derived;
  return derived;
}

PStr<80> DataPathPrefix() {
  PStr<80> prefix = Derived().DataDrivePrefix;
  prefix += Derived().DataPath;
  return prefix;
}

void ResetParams() {
  Params() = SystemParams{};
  Derived() = DerivedParams{};
}

}  // namespace kv
