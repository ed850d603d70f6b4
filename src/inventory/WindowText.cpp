#include "inventory/WindowText.h"

#include "store/DataSet.h"

namespace inventory {

std::string trimBoth(std::string_view text) { return store::trimRight(store::trimLeft(text)); }

std::string mintMarkCode(const store::DataSet& ds, int row) {
  if (row < 0 || row >= static_cast<int>(ds.coinList.size())) return "  ";
  const int mm = ds.coinList[static_cast<std::size_t>(row)].MM;
  if (mm < 0 || mm >= static_cast<int>(ds.mintMarks.size())) return "  ";
  return store::fixedText(ds.mintMarks[static_cast<std::size_t>(mm)].code, 2);
}

std::string varietyName(const store::DataSet& ds, int row) {
  if (row < 0 || row >= static_cast<int>(ds.coinList.size())) return {};
  const int d = ds.coinList[static_cast<std::size_t>(row)].Desc;
  if (d < 0 || d >= static_cast<int>(ds.varieties.size())) return {};
  return trimBoth(ds.varieties[static_cast<std::size_t>(d)]);
}

std::string coinText(const store::DataSet& ds, int row) {
  if (row < 0 || row >= static_cast<int>(ds.coinList.size())) return {};
  const int year = ds.coinList[static_cast<std::size_t>(row)].Year;
  const std::string code = mintMarkCode(ds, row);
  return (year != 0 ? std::to_string(year) : std::string()) + (code != "  " ? "-" : " ") + code + " " +
         varietyName(ds, row);
}

std::string columnGradeName(const store::DataSet& ds, int column) {
  const store::GradeTemplate& t = ds.gradeTemplate;
  if (column < 0 || column >= t.columns() || column >= static_cast<int>(t.gradeIndex.size())) return {};
  const int g = t.gradeIndex[static_cast<std::size_t>(column)];
  if (g < 0 || g >= static_cast<int>(ds.grades.size())) return {};
  return trimBoth(ds.grades[static_cast<std::size_t>(g)].abbreviation);
}

QString wholeText(long value) { return value == 0 ? QString() : QString::number(value); }

QString twoDecimalsText(double value) {
  QString t = QString::number(value, 'f', 2);
  if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
  else if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
  return t;
}

}  // namespace inventory
