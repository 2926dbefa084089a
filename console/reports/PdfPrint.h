#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QPrinter;

namespace zelmora::console {

// A printer queue that takes a whole PDF document: the system's print service, or a test's stand-in.
// Raises Error with the message the user sees when the queue refuses it.
using TPdfQueue = std::function<void(const QString& printer, const QByteArray& pdf, const QString& title, int copies)>;

// The system's print service (CUPS), which turns the PDF into what the printer understands.
void SendToPrintService(const QString& printer, const QByteArray& pdf, const QString& title, int copies);

// Hands a report printed as PDF where the print dialog said: into the PDF file chosen there, or to
// the chosen printer's queue.
void DeliverPdf(const QPrinter& printer, const QByteArray& pdf, const QString& title, const TPdfQueue& queue);

}  // namespace zelmora::console
