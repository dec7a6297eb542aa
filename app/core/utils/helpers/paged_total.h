#pragma once

#include "utils/result.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

// The number of items on page `page` (from 1) of a paged server list.
using PageCountAction = std::function<QCoro::Task<Result<int>>(int page)>;

// The total number of items of a paged list from the first page's count F and the number of pages
// P: F when there is at most one page; otherwise F × (P − 1) plus the count of the last page, which
// is asked for. Every doubtful answer (an error, an empty last page, a last page larger than the
// first, F ≤ 0) gives no total rather than a wrong one. An exception of the action reaches the
// caller.
QCoro::Task<std::optional<qint64>> resolvePagedTotal(int firstPageCount, PageCountAction pageCount, int pageCountTotal);

} // namespace vq
