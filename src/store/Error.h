#pragma once
// The one exception type of the data store. It carries the error number and the
// system's text for it, and the name of the file it concerns, so that a window
// can show "Error was " followed by the text.

#include <stdexcept>
#include <string>

namespace store {

// Error number used when a file's content is damaged (a count larger than the
// file, a text running past its end, a position outside the file). It lies above
// every errno value so that it never collides with a system error.
inline constexpr int kErrDamaged = 1000;
// Error number the inventory open reports for a file without the signature.
inline constexpr int kErrBadSignature = 1234;

class StoreError : public std::runtime_error {
 public:
  StoreError(int number, std::string text, std::string file = {});

  // errno value, or one of the kErr constants above.
  int number() const noexcept { return number_; }
  // The system's text for the error (strerror), or a description of the damage.
  const std::string& text() const noexcept { return text_; }
  // Bare file name (for example "brentax.cdb"); empty when no file is concerned.
  const std::string& file() const noexcept { return file_; }

  // An error for the current errno value.
  static StoreError fromErrno(int err, const std::string& file);
  // An error for damaged content of a file.
  static StoreError damaged(const std::string& file, const std::string& what);

 private:
  int number_;
  std::string text_;
  std::string file_;
};

// The system's text for an error number (strerror for errno values).
std::string errorText(int number);

}  // namespace store
