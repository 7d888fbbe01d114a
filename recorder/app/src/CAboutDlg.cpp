/*
 * Builds a small dialog with the application icon, three lines of text and a close button, using
 * nested layouts instead of fixed positions.
 */
#include "recorder/app/CAboutDlg.h"

#include "recorder/PellumDlgResources.h"
#include "recorder/app/PellumIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef PELLUM_VERSION
// A fallback for builds that define no version. It must be a string literal, because it is joined
// to the text next to it at compile time.
#define PELLUM_VERSION "0"
#endif

namespace recorder::app {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(texts::kAboutCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    for (const QString& text : {QStringLiteral("Pellum Version " PELLUM_VERSION),
                                QStringLiteral("Network recorder for 16 camera channels"),
                                QStringLiteral("Live view, ring-file recording and playback")}) {
        auto* line = new QLabel(text, this);
        // The lines share one object name, so they can be looked up together.
        line->setObjectName("aboutLine");
        lines->addWidget(line);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    // The stretch of 1 gives spare width to the text, while the icon keeps its size.
    row->addLayout(lines, 1);
    auto* close = new QPushButton(QString::fromLatin1(texts::kAboutClose), this);
    // Enter presses this button.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // The nested layouts were created without a parent; adding them here hands them to the
    // dialog's layout.
    layout->addLayout(row);
    layout->addWidget(close, 0, Qt::AlignRight);
}

} // namespace recorder::app
