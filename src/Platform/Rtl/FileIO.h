#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// The run time's file variables: a text file read and written line by line, and a binary file read
// and written in records of a fixed size (bytes when the size is 1). Every failing operation raises
// EInOutError naming the file and the reason, a read beyond the end of the file included.

class TextFile {
public:
    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void Assign(const QString& fileName);
    const QString& FileName() const { return FFileName; }
    // Text is UTF-8 unless another code page is set ("Windows-1252"), before opening.
    void SetEncoding(const QString& encoding) { FEncoding = encoding; }
    // What WriteLn ends a line with; "\n" unless set.
    void SetLineBreak(const QString& lineBreak) { FLineBreak = lineBreak; }

    void Reset();   // opens an existing file for reading
    void Rewrite(); // creates the file, or empties it, for writing
    void Append();  // opens an existing file for writing at its end
    void Close();   // a closed file is left alone
    bool IsOpen() const;

    bool Eof();
    // The next line without its end (CR LF, LF or CR); empty at the end of the file.
    QString ReadLn();
    void Write(const QString& text);
    void WriteLn(const QString& text = QString());
    void Flush();

private:
    void Open(QIODevice::OpenMode mode, const char* what);
    void CheckOpen(bool forWriting) const;
    QByteArray Encode(const QString& text) const;

    QString FFileName;
    QString FEncoding;
    QString FLineBreak = QStringLiteral("\n");
    std::unique_ptr<QFile> FFile;
    bool FWriting = false;
};

class BinaryFile {
public:
    BinaryFile();
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    void Assign(const QString& fileName);
    const QString& FileName() const { return FFileName; }

    void Reset(int recordSize = 128);   // opens an existing file for reading
    void Rewrite(int recordSize = 128); // creates the file, or empties it, for reading and writing
    void Close();
    bool IsOpen() const;
    int RecordSize() const { return FRecordSize; }

    // Reads or writes count records. Without a place for the count done, a short transfer raises
    // EInOutError; with one, it tells how many whole records moved.
    void BlockRead(void* buffer, qint64 count, qint64* done = nullptr);
    void BlockWrite(const void* buffer, qint64 count, qint64* done = nullptr);
    // Exactly this many bytes, whatever the record size.
    void ReadBytes(void* buffer, qint64 bytes);
    void WriteBytes(const void* buffer, qint64 bytes);

    void Seek(qint64 record);
    qint64 FilePos() const;  // in records
    qint64 FileSize() const; // in records
    bool Eof() const;
    // Bytes between the position and the end of the file.
    qint64 BytesLeft() const;

private:
    void CheckOpen() const;

    QString FFileName;
    std::unique_ptr<QFile> FFile;
    int FRecordSize = 128;
};
