#include "paged_total.h"

namespace vq {

QCoro::Task<std::optional<qint64>> resolvePagedTotal(int firstPageCount, PageCountAction pageCount, int pageCountTotal)
{
    if (pageCountTotal <= 1) {
        co_return qint64(firstPageCount);
    }
    if (firstPageCount <= 0) {
        co_return std::nullopt;
    }
    // no object to guard: only the answer and the task's own values are read after it
    const Result<int> last = co_await pageCount(pageCountTotal);
    if (last.isError()) {
        co_return std::nullopt;
    }
    const int n = last.value();
    if (n <= 0 || n > firstPageCount) {
        co_return std::nullopt;
    }
    co_return qint64(firstPageCount) * (pageCountTotal - 1) + n;
}

} // namespace vq
