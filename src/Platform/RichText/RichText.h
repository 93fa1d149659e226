#pragma once

#include <QString>
#include <QTextDocument>
#include <memory>

// Rich-text memos. Notes and linked documents are stored as RTF, the format that recommendation files
// and other installations exchange; the notes editor works on a QTextDocument. The reader understands
// paragraphs, bold, italic, underline, strike-through, font name and size, colours, alignment, indents,
// tab stops, tabs, line breaks and the code page escapes; tables come in as one paragraph per row with
// the cells separated by tabs; pictures and other objects are skipped. Text that is not RTF is taken as
// plain text.

// True when the stored text is RTF (it begins with "{\rtf", blanks allowed before it).
bool IsRtf(const QString& stored);

// Fills the document from stored text. Returns true when the text was read as RTF; false when it was
// not RTF, or not understood, in which case the document holds the text as plain text (for RTF that
// could not be read: the readable text of it, or the stored text itself).
bool RtfToDocument(const QString& stored, QTextDocument& document);

// The document as RTF (Windows-1252 code page escapes, \u escapes for anything beyond it).
QString DocumentToRtf(const QTextDocument& document);

// The text of stored RTF without its formatting (paragraphs separated by "\n"); plain text as it is.
QString RtfToPlainText(const QString& stored);

// Plain text as RTF in the given font (paragraphs at the line breaks).
QString PlainTextToRtf(const QString& text, const QString& fontFamily = QStringLiteral("Arial"),
                       double pointSize = 8);

// Text escaped for the body of an RTF document: "\", "{" and "}" escaped, tabs and line breaks as
// control words, Windows-1252 characters as \'hh and everything else as \uN?.
QString RtfEscape(const QString& text);

// A stored memo with the document that shows it. Saving gives back the stored text unchanged unless
// the document was edited, so text that the reader could not render is never lost by opening and
// saving a memo.
class TRichTextMemo {
public:
    TRichTextMemo();
    ~TRichTextMemo();

    void SetStoredText(const QString& stored);
    // The stored text when the document is unchanged since SetStoredText, else the document as RTF.
    QString StoredText() const;
    QTextDocument* Document() const { return FDocument.get(); }
    // Whether the stored text was read as RTF.
    bool Understood() const { return FUnderstood; }
    bool Modified() const;
    QString PlainText() const;

private:
    std::unique_ptr<QTextDocument> FDocument;
    QString FStored;
    bool FUnderstood = false;
};
