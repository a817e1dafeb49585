/*
 * Reads a workbook file whole and hands it to the reader that its leading bytes or its extension
 * select, and holds a sheet's cells sparsely in SheetRows. SheetRows keeps cells written in
 * row-major order in one sorted list, with a row index of where each row's cells start. A cell
 * written before the last one goes to a side list, found through a chunked sorted index. The side
 * list is merged into the main one once it grows large, and before any reshaping (trim, resize,
 * erase, holdPlaces). Runs of rows in one column may read as empty text with no cell held there,
 * and the bounds checks and error sentences the readers share close the file.
 */
#include "platform/workbook/Workbook.h"

#include "platform/textfile/RegularFile.h"
#include "platform/textfile/TextEncoding.h"
#include "platform/workbook/Readers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace qelm::platform::workbook {

namespace {

// The cell that every place not held reads as, returned by reference so that lookups need not
// build one.
const Cell emptyCell{};

// False for content shorter than the magic, since substr then yields only the shorter content.
bool startsWith(std::string_view content, std::string_view magic) { return content.substr(0, magic.size()) == magic; }

// Lowercased so that "DATA.CSV" and "data.csv" are dispatched alike; each char passes through
// unsigned char, as std::tolower needs a value an unsigned char can hold.
std::string lowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// Workbooks are read whole into memory: only regular files (a FIFO would
// block the reader, a device never ends) of at most this size.
constexpr std::uintmax_t kMaxWorkbookBytes = std::uintmax_t{256} << 20;

// Each problem readRegularFile reports becomes a sentence naming the file; a read that stopped
// short (CannotRead) breaks out of the switch to the last throw.
std::string readWholeFile(const std::filesystem::path& file) {
  auto read = readRegularFile(file, kMaxWorkbookBytes);
  switch (read.problem) {
    case FileProblem::None:
      return std::move(read.content);
    case FileProblem::Missing:
      throw WorkbookError("The file " + detail::quoted(file) + " does not exist.");
    case FileProblem::Folder:
      throw WorkbookError(detail::quoted(file) + " is a folder, not a workbook.");
    case FileProblem::NotRegularFile:
      throw WorkbookError(detail::quoted(file) + " is not a regular file, not a workbook.");
    case FileProblem::TooLarge:
      throw WorkbookError("The file " + detail::quoted(file) + " is larger than " +
                          std::to_string(kMaxWorkbookBytes >> 20) + " MB, more than a workbook of these data.");
    case FileProblem::CannotOpen:
      // std::strerror gives the system's text for the recorded error number; with none recorded, a
      // lock is offered as the likely cause.
      throw WorkbookError("The file " + detail::quoted(file) +
                          " cannot be opened: " + (read.error ? std::strerror(read.error) : "it may be locked") + ".");
    case FileProblem::CannotRead:
      break;
  }
  throw WorkbookError("The file " + detail::quoted(file) + " could not be read to its end.");
}

// Text in UTF-8 or the Windows code page holds no NUL bytes.
bool looksLikeText(std::string_view content) { return content.find('\0') == std::string_view::npos; }

}  // namespace

// The text is the number as numberText writes it, so 0.5 shows as "0.5" and -0 as "0".
Cell Cell::fromNumber(double value) { return Cell{numberText(value), value}; }
Cell Cell::fromLogical(bool value) { return Cell{value ? "TRUE" : "FALSE", std::nullopt, true}; }

Cell Cell::fromText(std::string text) { return Cell{std::move(text), std::nullopt}; }
Cell Cell::fromError(std::string name) { return Cell{std::move(name), std::nullopt, false, true}; }
// Differs from a default Cell only by its last flag, so rowContent and operator== count it as
// content while it holds no text.
Cell Cell::fromEmptyText() { return Cell{{}, std::nullopt, false, false, true}; }

namespace {

// Built once from fromEmptyText and handed out by reference by cell() for places inside an
// empty-text run.
const Cell emptyTextCell = Cell::fromEmptyText();

// Cells written out of order wait apart until they are this many more than
// half of those in order: each merge then moves the cells held a few times
// over the sheet's writing, whatever the order.
constexpr std::size_t kLateCells = 4096;

// The places of the cells waiting apart, in chunks of up to this many.
constexpr std::size_t kChunk = 512;

// Counts each cell moved by a merge, a reordering, a holdPlaces or a trim on this thread; tests
// read it through movedCells.
thread_local std::uint64_t moved = 0;

std::uint32_t place(std::size_t index) {
  // Readers refuse places past the formats' sheet long before this.
  if (index > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("a cell past any sheet");
  return static_cast<std::uint32_t>(index);
}

}  // namespace

SheetRows::SheetRows(std::initializer_list<std::vector<Cell>> rows) {
  for (const auto& row : rows) push_back(row);
}

SheetRows::SheetRows(const std::vector<std::vector<Cell>>& rows) {
  for (const auto& row : rows) push_back(row);
}

// Rows 0 to r all holding cells, as most sheets' are, are found at once.
std::pair<std::size_t, std::size_t> SheetRows::rowRange(std::size_t row) const {
  // Fast path: rows_[row] is that row's entry exactly when no earlier row is missing, e.g. with
  // rows 0-9 all held, row 7 sits at rows_[7]. Otherwise a binary search, since rows_ keeps its
  // row numbers ascending.
  std::size_t i = row;
  if (i >= rows_.size() || rows_[i].row != row) {
    const auto it = std::partition_point(rows_.begin(), rows_.end(), [&](const RowStart& r) { return r.row < row; });
    // A row with no in-order cell gives the empty range {0, 0}; its late cells are not covered by
    // the range.
    if (it == rows_.end() || it->row != row) return {0, 0};
    i = static_cast<std::size_t>(it - rows_.begin());
  }
  // A row ends where the next row's cells start, or at the end of cells_ for the last row.
  return {rows_[i].first, i + 1 < rows_.size() ? rows_[i + 1].first : cells_.size()};
}

const Cell* SheetRows::held(std::size_t row, std::size_t column) const {
  const auto [first, end] = rowRange(row);
  if (first < end) {
    // The same shortcut within a row: when columns 0 to `column` are all held, the cell sits at
    // first + column, e.g. a row starting at entry 40 with columns 0-5 finds column 3 at entry 43.
    // Otherwise a binary search by column.
    if (column < end - first && cells_[first + column].column == column) return &cells_[first + column].cell;
    const auto it = std::partition_point(cells_.begin() + static_cast<std::ptrdiff_t>(first),
                                         cells_.begin() + static_cast<std::ptrdiff_t>(end),
                                         [&](const Entry& e) { return e.column < column; });
    if (it != cells_.begin() + static_cast<std::ptrdiff_t>(end) && it->column == column) return &it->cell;
  }
  // Late places are kept as 32-bit pairs, so a larger row or column cannot be among them, and the
  // conversion below would cut it short.
  if (lateIndex_.empty() || row > std::numeric_limits<std::uint32_t>::max() ||
      column > std::numeric_limits<std::uint32_t>::max())
    return nullptr;
  const auto* key = lateIndex_.find(Place{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)});
  return key ? &late_[key->at].cell : nullptr;
}

Cell* SheetRows::held(std::size_t row, std::size_t column) {
  // Shares the const lookup; the pointer it returns points into this object's lists and does not
  // outlast the next merge.
  return const_cast<Cell*>(static_cast<const SheetRows&>(*this).held(row, column));
}

// A place after the last cell, where readers write the next, is found at
// once.
bool SheetRows::holds(std::size_t row, std::size_t column) const {
  // With nothing written late, the place after the last in-order cell cannot be held, since
  // setCell appends there, so the answer comes without a search.
  const bool afterLast =
      cells_.empty() || row > cells_.back().row || (row == cells_.back().row && column > cells_.back().column);
  return !(afterLast && lateIndex_.empty()) && held(row, column) != nullptr;
}

std::size_t SheetRows::rowLength(std::size_t row) const {
  std::size_t length = 0;
  // A row's length is one past its last held column, in order or late: in-order columns 0-4 and a
  // late cell at column 9 give 10.
  if (const auto [first, end] = rowRange(row); first < end) length = std::size_t{cells_[end - 1].column} + 1;
  // row + 1 must not wrap a 32-bit row, hence the bound; lastBefore(row + 1, 0) is the last late
  // place at or before the end of this row.
  if (!lateIndex_.empty() && row < std::numeric_limits<std::uint32_t>::max()) {
    const auto* last = lateIndex_.lastBefore(Place{static_cast<std::uint32_t>(row + 1), 0});
    if (last && last->row == row) length = std::max(length, std::size_t{last->column} + 1);
  }
  return length;
}

bool SheetRows::readsAsEmptyText(std::size_t row, std::size_t column) const {
  if (emptyTexts_.empty() || row > std::numeric_limits<std::uint32_t>::max()) return false;
  // emptyTexts_ is ordered by column and then by first row; the search finds the last run starting
  // at or before (column, row). With runs over rows 3-7 and 10-12 of column 2, row 5 lands on the
  // first run and is inside it, and row 8 lands on the first run and is past it.
  const auto after = std::partition_point(emptyTexts_.begin(), emptyTexts_.end(), [&](const EmptyTextRun& r) {
    return r.column < column || (r.column == column && r.firstRow <= row);
  });
  if (after == emptyTexts_.begin()) return false;
  const EmptyTextRun& run = *std::prev(after);
  // A run covers only places inside the row's length: past the last held column the place reads as
  // nothing.
  return run.column == column && run.lastRow >= row && column < rowLength(row);
}

const Cell& SheetRows::cell(std::size_t row, std::size_t column) const {
  if (row >= rowCount_ || column >= columnCount_) return emptyCell;
  const Cell* found = held(row, column);
  // A held cell that holds nothing still reads as empty text where a run covers it; any place not
  // held and not in a run reads as the default empty cell.
  if ((!found || found->holdsNothing()) && readsAsEmptyText(row, column)) return emptyTextCell;
  return found ? *found : emptyCell;
}

std::uint64_t SheetRows::movedCells() { return moved; }

std::size_t SheetRows::LateIndex::chunkOf(Place place) const {
  // Chunks are in place order and each is sorted, so the first chunk whose last place is not below
  // `place` is where it is or would go; chunks_.size() when it lies past every key.
  return static_cast<std::size_t>(
      std::partition_point(chunks_.begin(), chunks_.end(), [&](const auto& c) { return c.back().place() < place; }) -
      chunks_.begin());
}

namespace {

template <class Keys, class Place>
auto firstAtOrAfter(Keys& keys, Place place) {
  return std::partition_point(keys.begin(), keys.end(), [&](const auto& k) { return k.place() < place; });
}

}  // namespace

const SheetRows::LateIndex::Key* SheetRows::LateIndex::find(Place place) const {
  const std::size_t c = chunkOf(place);
  if (c == chunks_.size()) return nullptr;
  // The chunk's last key is at or after `place`, so firstAtOrAfter never runs off the chunk's end
  // here.
  const auto it = firstAtOrAfter(chunks_[c], place);
  return it->place() == place ? &*it : nullptr;
}

const SheetRows::LateIndex::Key* SheetRows::LateIndex::lastBefore(Place place) const {
  const std::size_t c = chunkOf(place);
  if (c < chunks_.size()) {
    const auto it = firstAtOrAfter(chunks_[c], place);
    if (it != chunks_[c].begin()) return &*std::prev(it);
  }
  // When nothing in chunk c lies before `place`, or `place` is past every chunk, the answer is the
  // last key of the chunk before; null when no key lies before.
  return c > 0 ? &chunks_[c - 1].back() : nullptr;
}

SheetRows::LateIndex::Cursor SheetRows::LateIndex::from(Place place) const {
  const std::size_t c = chunkOf(place);
  if (c == chunks_.size()) return {*this, c, 0};
  return {*this, c, static_cast<std::size_t>(firstAtOrAfter(chunks_[c], place) - chunks_[c].begin())};
}

// A full chunk is split where the place goes: at either end the new place
// starts a chunk of its own, so places written backwards or forwards fill
// every chunk.
void SheetRows::LateIndex::insert(Key key) {
  const auto startChunk = [](std::size_t at, std::vector<std::vector<Key>>& chunks) -> std::vector<Key>& {
    auto& chunk = *chunks.emplace(chunks.begin() + static_cast<std::ptrdiff_t>(at));
    chunk.reserve(kChunk);
    return chunk;
  };
  // A place past every key goes into the last chunk, where chunkOf would give chunks_.size(); the
  // min keeps c in range, and with no chunk c is 0.
  std::size_t c = std::min(chunkOf(key.place()), chunks_.size() - std::min<std::size_t>(chunks_.size(), 1));
  if (chunks_.empty()) return startChunk(0, chunks_).push_back(key);
  auto at = static_cast<std::size_t>(firstAtOrAfter(chunks_[c], key.place()) - chunks_[c].begin());
  if (chunks_[c].size() == kChunk) {
    // At the front of a full chunk the key is above every key of the chunk before (chunkOf chose
    // c), so it may be appended there while that chunk has room.
    if (at == 0 && c > 0 && chunks_[c - 1].size() < kChunk) return chunks_[c - 1].push_back(key);
    if (at == 0 || at == kChunk) return startChunk(at == 0 ? c : c + 1, chunks_).push_back(key);
    // Otherwise the chunk splits into halves of kChunk / 2 = 256: a key bound for position 300
    // goes to position 44 of the upper half, one bound for 100 or 256 into the lower half. `upper`
    // is taken from the emplace and `lower` only after it, as the emplace may move chunks_'s
    // vectors.
    std::vector<Key>& upper = startChunk(c + 1, chunks_);
    std::vector<Key>& lower = chunks_[c];
    upper.assign(lower.begin() + kChunk / 2, lower.end());
    lower.resize(kChunk / 2);
    if (at > kChunk / 2) return void(upper.insert(upper.begin() + static_cast<std::ptrdiff_t>(at - kChunk / 2), key));
  }
  chunks_[c].insert(chunks_[c].begin() + static_cast<std::ptrdiff_t>(at), key);
}

// Each chunk handed back as it is read, so the index and the order it
// becomes are not held together.
std::vector<std::uint32_t> SheetRows::LateIndex::takeOrder() {
  // order[k] becomes the late_ index of the k-th smallest place.
  std::vector<std::uint32_t> order;
  for (auto& chunk : chunks_) {
    for (const Key& k : chunk) order.push_back(k.at);
    std::vector<Key>().swap(chunk);
  }
  std::vector<std::vector<Key>>().swap(chunks_);
  return order;
}

void SheetRows::append(std::uint32_t row, std::uint32_t column, Cell value) {
  // The caller guarantees the place follows the last in-order cell; a new row entry starts
  // whenever the row changes and records where its cells begin.
  if (rows_.empty() || rows_.back().row != row) rows_.push_back({row, place(cells_.size())});
  cells_.push_back({row, column, std::move(value)});
}

void SheetRows::setCell(std::size_t row, std::size_t column, Cell value) {
  const std::uint32_t r = place(row), c = place(column);
  // The sheet's extent grows whether the cell is appended, written late or replaces one.
  rowCount_ = std::max(rowCount_, row + 1);
  columnCount_ = std::max(columnCount_, column + 1);
  // Cells written out of order stand before the last in order: one after it
  // is none of them.
  if (cells_.empty() || Place{r, c} > Place{cells_.back().row, cells_.back().column})
    return append(r, c, std::move(value));
  // A place already held, in order or late, is overwritten, so no place is ever in both lists or
  // held twice.
  if (Cell* found = held(row, column)) {
    *found = std::move(value);
    return;
  }
  lateIndex_.insert({r, c, place(late_.size())});
  late_.push_back({r, c, std::move(value)});
  // With 10,000 cells in order, the late list is merged once it passes 4096 + 5000 = 9096 cells.
  if (late_.size() > kLateCells + cells_.size() / 2) mergeLate();
}

Cell& SheetRows::at(std::size_t row, std::size_t column) {
  if (Cell* found = held(row, column)) {
    // A cell reached for writing that reads as empty text through a run becomes empty text first,
    // so the reference holds what cell() would have shown.
    if (found->holdsNothing() && readsAsEmptyText(row, column)) *found = emptyTextCell;
    return *found;
  }
  // A place not held is created with what it read as; setCell then holds it, in order or late, so
  // the second lookup finds it.
  setCell(row, column, readsAsEmptyText(row, column) ? emptyTextCell : Cell{});
  return *held(row, column);
}

void SheetRows::reindex() {
  // Rebuilt from cells_ after any change that moves cells, each row's entry pointing at its first
  // cell.
  rows_.clear();
  for (std::size_t k = 0; k < cells_.size(); ++k)
    if (rows_.empty() || rows_.back().row != cells_[k].row) rows_.push_back({cells_[k].row, place(k)});
}

void SheetRows::mergeLate() {
  if (late_.empty()) return;
  std::vector<std::uint32_t> order = lateIndex_.takeOrder();
  // late_ put in the order of its places, in place.
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Cycle-following permutation: late_[k] takes late_[order[k]]. With order {2, 0, 1}, late_[0]
    // is set aside, takes late_[2], late_[2] takes late_[1], and late_[1] takes the saved entry;
    // order[to] = to marks each position done.
    if (order[k] == k) continue;
    Entry first = std::move(late_[k]);
    std::size_t to = k;
    for (std::size_t from = order[to]; from != k; to = from, from = order[to]) {
      late_[to] = std::move(late_[from]);
      order[to] = static_cast<std::uint32_t>(to);
      ++moved;
    }
    late_[to] = std::move(first);
    order[to] = static_cast<std::uint32_t>(to);
    ++moved;
  }
  // The two lists merged into a third, each block handed back as it is
  // emptied: the cells are never held twice.
  Cells merged;
  while (!cells_.empty() || !late_.empty()) {
    // Ties go to cells_, though setCell never leaves a late place that is also held in order.
    Cells& next = cells_.empty() || (!late_.empty() && late_.front().place() < cells_.front().place()) ? late_ : cells_;
    merged.push_back(std::move(next.front()));
    next.pop_front();
  }
  moved += merged.size();
  cells_ = std::move(merged);
  reindex();
}

void SheetRows::holdPlaces(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& places) {
  // The late list is merged first so that cells_ holds every cell. `places` must be in place order
  // and may repeat; each place not held gets a default cell and widens the sheet's extent.
  mergeLate();
  if (places.empty()) return;
  Cells merged;
  for (const auto& p : places) {
    const Place at{p.first, p.second};
    for (; !cells_.empty() && cells_.front().place() < at; cells_.pop_front())
      merged.push_back(std::move(cells_.front()));
    const bool isHeld = !cells_.empty() && cells_.front().place() == at;
    // A repeated place was just added to merged and is skipped.
    const bool placed = !merged.empty() && merged.back().place() == at;
    if (!isHeld && !placed) {
      merged.push_back({p.first, p.second, Cell{}});
      rowCount_ = std::max(rowCount_, std::size_t{p.first} + 1);
      columnCount_ = std::max(columnCount_, std::size_t{p.second} + 1);
    }
  }
  for (; !cells_.empty(); cells_.pop_front()) merged.push_back(std::move(cells_.front()));
  moved += merged.size();
  cells_ = std::move(merged);
  reindex();
}

void SheetRows::trim() {
  mergeLate();
  std::size_t kept = 0;
  columnCount_ = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::size_t first = rows_[i].first, end = i + 1 < rows_.size() ? rows_[i + 1].first : cells_.size();
    std::size_t last = end;
    while (last > first && cells_[last - 1].cell.isEmpty()) --last;
    // Empty cells inside a row read as the cells not held there.
    for (std::size_t k = first; k < last; ++k)
      if (k + 1 == last || cells_[k].cell != Cell{}) {
        if (kept != k) cells_[kept] = std::move(cells_[k]), ++moved;
        ++kept;
      }
    // columnCount_ and then rowCount_ are rebuilt from what is kept; a row left with no cell has
    // no entry after reindex.
    if (last > first) columnCount_ = std::max(columnCount_, std::size_t{cells_[kept - 1].column} + 1);
  }
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(kept), cells_.end());
  reindex();
  rowCount_ = rows_.empty() ? 0 : std::size_t{rows_.back().row} + 1;
}

void SheetRows::resize(std::size_t rows) {
  // Growing only extends rowCount_, the new rows holding nothing. Shrinking merges, drops every
  // cell at a row at or past `rows` (found by binary search over the row-ordered cells) and
  // recomputes the column count from the rows left.
  if (rows >= rowCount_) {
    rowCount_ = rows;
    return;
  }
  mergeLate();
  const auto end = std::partition_point(cells_.begin(), cells_.end(), [&](const Entry& e) { return e.row < rows; });
  cells_.erase(end, cells_.end());
  reindex();
  rowCount_ = rows;
  columnCount_ = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) columnCount_ = std::max(columnCount_, rowLength(rows_[i].row));
}

SheetRows::const_iterator SheetRows::erase(const_iterator at) {
  // Removes one row, moving each later row's cells and empty-text runs up by one. Erasing row 4, a
  // run over rows 2-6 becomes 2-5, one over 7-9 becomes 6-8, and a run of row 4 alone is dropped.
  // `at` is returned as given: its row number now holds the row that followed.
  const std::size_t row = at.row();
  if (row >= rowCount_) return at;
  mergeLate();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    if (cells_[k].row == row) continue;
    if (cells_[k].row > row) --cells_[k].row;
    if (kept != k) cells_[kept] = std::move(cells_[k]);
    ++kept;
  }
  cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(kept), cells_.end());
  std::vector<EmptyTextRun> runs;
  for (EmptyTextRun r : emptyTexts_) {
    if (r.firstRow > row) --r.firstRow;
    if (r.lastRow >= row) {
      if (r.lastRow == r.firstRow && r.firstRow == row) continue;
      --r.lastRow;
    }
    runs.push_back(r);
  }
  emptyTexts_ = std::move(runs);
  reindex();
  --rowCount_;
  columnCount_ = 0;
  for (const RowStart& r : rows_) columnCount_ = std::max(columnCount_, rowLength(r.row));
  return at;
}

SheetRows::Row SheetRows::operator[](std::size_t row) const { return Row(*this, row); }
SheetRows::RowRef SheetRows::operator[](std::size_t row) { return RowRef(*this, row); }
SheetRows::Row SheetRows::back() const { return Row(*this, rowCount_ - 1); }
SheetRows::RowRef SheetRows::back() { return RowRef(*this, rowCount_ - 1); }
SheetRows::const_iterator SheetRows::begin() const { return {this, 0}; }
SheetRows::const_iterator SheetRows::end() const { return {this, rowCount_}; }

void SheetRows::push_back(const std::vector<Cell>& row) { emplace_back(row.begin(), row.end()); }

std::vector<std::pair<std::size_t, const Cell*>> SheetRows::rowContent(std::size_t row) const {
  // Columns come from in-order cells, late cells and runs reaching into the row; they are sorted,
  // deduplicated and read through cell() so that runs apply, and places reading as a default cell
  // are left out.
  std::vector<std::pair<std::size_t, const Cell*>> content;
  const std::size_t length = rowLength(row);
  std::vector<std::size_t> columns;
  if (const auto [first, end] = rowRange(row); first < end)
    for (std::size_t k = first; k < end; ++k) columns.push_back(cells_[k].column);
  if (row <= std::numeric_limits<std::uint32_t>::max())
    for (auto late = lateIndex_.from(Place{static_cast<std::uint32_t>(row), 0}); late.key() && late.key()->row == row;
         late.next())
      columns.push_back(late.key()->column);
  for (const EmptyTextRun& r : emptyTexts_)
    if (r.column < length && r.firstRow <= row && row <= r.lastRow) columns.push_back(r.column);
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  for (const std::size_t c : columns)
    if (const Cell& value = cell(row, c); value != Cell{}) content.emplace_back(c, &value);
  return content;
}

bool operator==(const SheetRows& a, const SheetRows& b) {
  // Sheets compare by what they read: equal row counts and, for each row holding a cell in either,
  // equal lengths and content. How cells are split between the two lists, and columnCount_, play
  // no part.
  if (a.rowCount_ != b.rowCount_) return false;
  std::vector<std::size_t> rows;
  for (const SheetRows* s : {&a, &b}) {
    for (const auto& r : s->rows_) rows.push_back(r.row);
    for (const auto& e : s->late_) rows.push_back(e.row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (const std::size_t r : rows) {
    if (a.rowLength(r) != b.rowLength(r)) return false;
    const auto x = a.rowContent(r), y = b.rowContent(r);
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k)
      if (x[k].first != y[k].first || *x[k].second != *y[k].second) return false;
  }
  return true;
}

bool operator==(const SheetRows& a, const std::vector<std::vector<Cell>>& b) {
  // Compared through a SheetRows built from `b`, so the same reading rules apply to both sides.
  SheetRows rows;
  for (const auto& row : b) rows.push_back(row);
  return a == rows;
}

std::string numberText(double value) {
  if (value == 0.0) return "0";  // also -0
  // Large enough for any double in fixed form below 1e15 or in shortest form.
  std::array<char, 64> buffer{};
  const double magnitude = std::fabs(value);
  // Magnitudes from 1e-4 to below 1e15 are written in fixed form, shortest round trip: 0.25 as
  // "0.25", 123456789 as "123456789". Others take the shorter of either form: 1e15 as "1e+15",
  // 0.00001 as "1e-05", and infinities and NaN as to_chars spells them.
  const bool plain = std::isfinite(value) && magnitude >= 1e-4 && magnitude < 1e15;
  const auto result = plain
                          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
                          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A reader that runs out of memory, in this process or while taking a
// child's reply, refuses the file by its name: any of them may, on a file
// that unpacks to more than it looks.
Workbook readWorkbook(const std::filesystem::path& file) {
  try {
    const std::string content = readWholeFile(file);
    const std::string ext = lowerExtension(file);
    // An empty .csv goes on to readCsv; any other empty file is refused here.
    if (content.empty() && ext != ".csv") throw WorkbookError("The file " + detail::quoted(file) + " is empty.");

    // Zip packages (.xlsx and .ods) are told by the zip local file header signature, whatever the
    // extension.
    if (startsWith(content, "PK\x03\x04")) {
      return detail::readPackage(file, content);
    }
    // Compound documents hold .xls workbooks from BIFF5 on; whatever else is
    // named .xls, freexl judges.
    if (startsWith(content, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || ext == ".xls")
      return detail::readLegacyXls(file, content);
    if (ext == ".csv") {
      // A .csv holding NUL bytes is read only when utf16TextByteOrder finds it to be UTF-16.
      if (looksLikeText(content) || platform::utf16TextByteOrder(content)) return detail::readCsv(file, content);
      throw detail::unknownTextEncoding(file);
    }
    throw detail::notAWorkbook(file);
  } catch (const std::bad_alloc&) {
    throw detail::outOfMemory(file);
  }
}

std::vector<std::string> sheetNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  // Reads the whole workbook, cells and formulas, only to list its sheets' names.
  for (const auto& sheet : readWorkbook(file).sheets) names.push_back(sheet.name);
  return names;
}

// Any failure, not only a WorkbookError, reads as no workbook.
bool isWorkbook(const std::filesystem::path& file) noexcept {
  try {
    readWorkbook(file);
    return true;
  } catch (...) {
    return false;
  }
}

namespace detail {

void trimSheet(Sheet& sheet) { sheet.rows.trim(); }

namespace {

// "The sheet "Weather" of the file "x" is too large to import: it has more
// than 16384 columns."
WorkbookError sheetTooLarge(const std::filesystem::path& file, const std::string& sheetName, const std::string& why) {
  return WorkbookError("The sheet \"" + sheetName + "\" of the file " + quoted(file) +
                       " is too large to import: " + why + ".");
}

WorkbookError sheetsTooLarge(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) +
                       " is too large to import: its sheets' rows and columns span more than " +
                       std::to_string(kMaxWorkbookArea) + " cells together.");
}

}  // namespace

void checkSheetPlace(const std::filesystem::path& file, const std::string& sheetName, std::size_t rows,
                     std::size_t columns) {
  // The bounds are on counts: 1048576 rows pass, 1048577 are refused.
  if (rows > kMaxRows) throw sheetTooLarge(file, sheetName, "it has more than " + std::to_string(kMaxRows) + " rows");
  if (columns > kMaxColumns)
    throw sheetTooLarge(file, sheetName, "it has more than " + std::to_string(kMaxColumns) + " columns");
}

void checkSheetSize(const std::filesystem::path& file, const std::string& sheetName, std::size_t rows,
                    std::size_t columns) {
  checkSheetPlace(file, sheetName, rows, columns);
  // Both factors are bounded by checkSheetPlace first; 20,000 rows by 1001 columns (20,020,000
  // cells) is refused.
  if (rows * columns > kMaxSheetArea)
    throw sheetTooLarge(file, sheetName,
                        "its rows and columns span more than " + std::to_string(kMaxSheetArea) + " cells");
}

void WorkbookArea::startSheet(const std::string& name) {
  // The count rises before the test, so in a normal build the 65,536th sheet is admitted and the
  // next one refused.
  if (++sheets_ > kMaxSheets) throw tooManySheets(file_);
  sheet_ = name;
}

void WorkbookArea::check(std::size_t rows, std::size_t columns) const { checkSheetPlace(file_, sheet_, rows, columns); }

void WorkbookArea::reserve(std::size_t cells) {
  // addCounts saturates, so a huge declared area stays above the bound instead of wrapping back
  // under it.
  earlier_ = addCounts(earlier_, cells);
  if (earlier_ > kMaxWorkbookArea) throw sheetsTooLarge(file_);
}

// Only the place is checked; a sheet's rows and columns cost nothing against the workbook area.
void WorkbookArea::grow(std::size_t rows, std::size_t columns) { check(rows, columns); }

void ReadBounds::startSheet(std::string name) { area_.startSheet(name); }

void ReadBounds::checkCells(std::size_t cells) const {
  // maxCells_ - min(cells_, maxCells_) is the room left and never wraps below zero: with a bound
  // of 4,000,000 and 3,999,999 counted, one more passes and two are refused.
  if (cells > maxCells_ - std::min(cells_, maxCells_)) throw tooManyCells(file_, maxCells_);
}

void ReadBounds::checkText(std::size_t bytes) const {
  // textBytes_ never passes maxTextBytes_, since add and addText test before they count, so the
  // subtraction cannot wrap.
  if (bytes > maxTextBytes_ - textBytes_) throw tooMuchText(file_, maxTextBytes_);
}

// Refused before the cells are made (an .ods row repeated millions of times
// before one cell).
void ReadBounds::check(std::size_t lastColumn, std::size_t rows, std::size_t cells, std::size_t textBytes) const {
  checkCells(cells);
  area_.check(rows, addCounts(lastColumn, 1));
  checkText(textBytes);
}

// The same checks as check, each once: this runs for every cell.
void ReadBounds::add(std::size_t column, std::size_t rows, std::size_t textBytes, bool newPlace) {
  // Every test runs before anything is counted, so a refused cell leaves the counts as they were;
  // a replaced place adds no cell but still counts its text.
  checkCells(newPlace ? 1 : 0);
  area_.grow(rows, addCounts(column, 1));
  checkText(textBytes);
  cells_ += newPlace ? 1 : 0;
  textBytes_ += textBytes;
}

// A text shared by many cells is held by each: a small file whose cells
// share one long text would otherwise fill memory.
void ReadBounds::addText(std::size_t bytes) {
  checkText(bytes);
  textBytes_ += bytes;
}

WorkbookError damagedWorkbook(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is damaged or not a valid workbook.");
}

WorkbookError tooMuchText(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(bound) +
                       " bytes of text in its cells, more than a workbook of these data.");
}

WorkbookError tooLongMarkup(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds a tag or other markup of more than " +
                       std::to_string(bound) + " bytes in one piece, more than a workbook of these data.");
}

WorkbookError tooManyCells(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(bound) +
                       " cells with content, more than a workbook of these data.");
}

WorkbookError tooManySheets(const std::filesystem::path& file, std::size_t bound) {
  return WorkbookError("The file " + quoted(file) + " holds more than " + std::to_string(bound) +
                       " sheets, more than a workbook of these data.");
}

WorkbookError outOfMemory(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is too large to read in the memory available.");
}

WorkbookError notAWorkbook(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) + " is not a workbook (.xlsx, .ods, .xls or .csv).");
}

WorkbookError unknownTextEncoding(const std::filesystem::path& file) {
  return WorkbookError("The file " + quoted(file) +
                       " is a text whose encoding could not be told (it holds NUL bytes, as no text in UTF-8 or the "
                       "Windows code page does, but does not read as UTF-16): save it as UTF-8 text to open it.");
}

std::string quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

}  // namespace detail

}  // namespace qelm::platform::workbook
