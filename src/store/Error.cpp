#include "store/Error.h"

#include <cstring>

namespace store {

namespace {
std::string composeWhat(const std::string& file, const std::string& text) {
  return file.empty() ? text : file + ": " + text;
}
}  // namespace

StoreError::StoreError(int number, std::string text, std::string file)
    : std::runtime_error(composeWhat(file, text)),
      number_(number),
      text_(std::move(text)),
      file_(std::move(file)) {}

StoreError StoreError::fromErrno(int err, const std::string& file) {
  return StoreError(err, errorText(err), file);
}

StoreError StoreError::damaged(const std::string& file, const std::string& what) {
  return StoreError(kErrDamaged, what, file);
}

std::string errorText(int number) {
  if (number == kErrBadSignature) return "Invalid BRENTAX inventory file";
  if (number == kErrDamaged) return "The file is damaged";
  return std::strerror(number);
}

}  // namespace store
