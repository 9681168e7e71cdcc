/*
 * Builds each list index that the tests search only once per test program, through function-local
 * statics. The shipped samples are always loaded, while the published OFAC and UN files are loaded
 * only when ofac/sdn.csv exists and are paired with the sample EU file.
 */
#include "ListsFixture.h"

#include "lists/ListFolder.h"

#include <filesystem>

namespace kivo::service::test {

const ListIndex& SampleIndex()
{
    static const ListIndex index(LoadListFolder({SampleListsFolder(), {}}).lists);
    return index;
}

std::string PublishedListsFolder() { return KIVO_SHARED_LISTS_DIR; }

const ListIndex* PublishedIndex()
{
    // An empty unique_ptr marks that the published files are absent, so PublishedIndex returns
    // nullptr and callers skip.
    static const std::unique_ptr<ListIndex> index = [] {
        const std::filesystem::path folder(PublishedListsFolder());
        if (!std::filesystem::exists(folder / "ofac" / "sdn.csv")) return std::unique_ptr<ListIndex>();
        // The published files with the shipped EU sample, as scripts/run-service.sh serves them.
        const std::filesystem::path samples(SampleListsFolder());
        const ListFiles files{(folder / "ofac").string(), (folder / "un" / "consolidated.xml").string(),
                              ListFilesIn(samples.string()).euFile};
        ListSet set = LoadLists(files, {}).lists;
        return std::make_unique<ListIndex>(std::move(set));
    }();
    return index.get();
}

}  // namespace kivo::service::test
