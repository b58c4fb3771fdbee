// Reads the fuzzer's bytes as the blog's news feed, once as they come and
// once behind the exact declaration, so the XML walk is reached: the reader
// must end, and a page it makes must close its body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "online/ZelkBlog.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& body : {raw, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss") + raw}) {
        const ZelkBlog::TBlogPage page = ZelkBlog::ReadBlogFeed(body);
        if (page.HasContent && !page.Html.endsWith(QStringLiteral("</body></html>")))
            abort();
        if (!page.HasContent && !page.NewestTitle.isEmpty())
            abort();
    }
    return 0;
}
