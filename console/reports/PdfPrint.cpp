/*
 * Delivers a finished PDF to a file or to a print queue. DeliverPdf decides by the printer's
 * output format and file name, and calls `queue` only when no PDF file was chosen.
 * SendToPrintService fits that queue's signature and hands the document to CUPS.
 */
#include "console/reports/PdfPrint.h"

#include "platform/Errors.h"

#include <QFile>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

#include <cups/cups.h>

namespace zelmora::console {

void SendToPrintService(const QString& printer, const QByteArray& pdf, const QString& title, int copies)
{
    // CUPS reads the document by file name, so the bytes must be flushed to disk before the call.
    // The file is removed when `file` goes out of scope.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        throw Error("Не удается подготовить документ к печати: не записан временный файл \"" +
                    file.fileName().toStdString() + "\".");
    cups_option_t* options = nullptr;
    int count = cupsAddOption("copies", QByteArray::number(std::max(copies, 1)).constData(), 0, &options);
    const int job = cupsPrintFile(printer.toUtf8().constData(), file.fileName().toUtf8().constData(),
                                  title.toUtf8().constData(), count, options);
    // Freed before the check, so that the throw for job 0, a refusal, does not leak the options.
    cupsFreeOptions(count, options);
    if (job == 0)
        throw Error("Не удается отправить документ на принтер \"" + printer.toStdString() +
                    "\".\r\nПроверьте, что принтер подключен и служба печати работает.\r\n" + cupsLastErrorString());
}

void DeliverPdf(const QPrinter& printer, const QByteArray& pdf, const QString& title, const TPdfQueue& queue)
{
    if (pdf.isEmpty())
        throw Error("Не удается напечатать отчет: страница не подготовлена к печати.");
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
        // as it was.
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw Error("Не удается записать файл \"" + printer.outputFileName().toStdString() + "\": " +
                        file.errorString().toStdString());
        return;
    }
    queue(printer.printerName(), pdf, title, printer.copyCount());
}

}  // namespace zelmora::console
