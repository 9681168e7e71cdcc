#pragma once
// The two modal information windows: FSiti (the official list pages) and FVer (edition, release and
// the maker's contacts).

#include "startup/AppContext.h"

#include <QDialog>

class FSiti : public QDialog {
    Q_OBJECT
public:
    FSiti(AppContext& ctx, QWidget* parent = nullptr);
};

class FVer : public QDialog {
    Q_OBJECT
public:
    // The contacts are those of the configuration's [siti] section.
    FVer(AppContext& ctx, QWidget* parent = nullptr);
};

// The EU list page as FSiti shows it: the configured page without the fragment that the detail
// window completes with a hit's id.
QString EuListPage(const SiteSettings& sites);
