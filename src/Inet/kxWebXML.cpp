#include "src/Inet/kxWebXML.h"

#include "src/Inet/Mime64.h"
#include "src/Inet/kxCypher.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>
#include <zip.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A temporary "kx" file in the user's temporary folder, removed when it goes out of scope.
class TKxTempFile {
public:
    TKxTempFile()
        : FFile(QDir::tempPath() + QStringLiteral("/kxXXXXXX"))
    {
        if (!FFile.open())
            throw Exception(QStringLiteral("Unable to get temporary filename in folder \"%1\"").arg(QDir::tempPath()));
        FFile.close();
    }
    QString FileName() const { return FFile.fileName(); }

private:
    QTemporaryFile FFile;
};

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

QByteArray ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

QString ZipError(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString ZipOpenError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The parameter block of plain form.
void AppendPlainParams(QString& out, const TStringList* params)
{
    out += QStringLiteral("  <Params ") + CRLF;
    if (params)
        for (int i = 0; i < params->Count(); ++i) {
            const QString& line = params->Strings(i);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // A line without "=" is no parameter; nor is one without a name, which would make an
            // attribute no reader accepts (the whole document would be lost).
            if (eq <= 0)
                continue;
            out += QStringLiteral("        ") + line.left(eq) + QLatin1Char('=') + XMLQuote(line.mid(eq + 1))
                   + QLatin1Char(' ') + CRLF;
        }
    out += QStringLiteral("  ></Params>") + CRLF;
}

void AppendData(QString& out, int id, QIODevice& data, TXMLFlags flags)
{
    if (flags.testFlag(xfCompressData))
        out += QStringLiteral("  <Data ID=%1 Compressed=1>").arg(id) + CompressAndMime64(data);
    else
        out += QStringLiteral("  <Data ID=%1>").arg(id) + EncodeStreamToString(data);
    out += QStringLiteral("</Data>") + CRLF;
}

QString ResultsHead()
{
    return QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>") + CRLF + QStringLiteral("<Results TimeStamp=\"")
           + FloatToStr(Now()) + QStringLiteral("\">") + CRLF;
}

// The parsed tree of a whole document.
std::shared_ptr<TXMLSimpleDocHandler> Parse(QIODevice& document)
{
    document.seek(0);
    TSAXInputSource source(document);
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(doc, doc, nullptr, doc);
    parser.Parse(source);
    return doc;
}

// Depth first in document order: an element before its children, children before following siblings.
template <typename Match>
const TXMLElement* FindElement(const TXMLElement* node, const Match& match)
{
    if (!node)
        return nullptr;
    for (const TXMLElement* child : node->Children) {
        if (child->ElementType == xtElement && match(child))
            return child;
        if (const TXMLElement* found = FindElement(child, match))
            return found;
    }
    return nullptr;
}

bool NameIs(const TXMLElement* e, const QString& name)
{
    return e->Name().compare(name, Qt::CaseInsensitive) == 0;
}

const TXMLElement* FirstText(const TXMLElement* e)
{
    for (const TXMLElement* child : e->Children)
        if (child->ElementType == xtText)
            return child;
    return nullptr;
}

template <typename Run>
auto WithBuffer(const QString& document, const Run& run)
{
    QByteArray bytes = document.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return run(buffer);
}

} // namespace

QString WebExchangeKeyName(int number)
{
    return QStringLiteral("WebExchangeKey%1").arg(number);
}

QString WebExchangeKey(int number)
{
    if (number < 1 || number > WebExchangeKeyCount)
        throw EXMLKeyError(QStringLiteral("Invalid Encryption Key"));
    const QString key = LookupSecret(WebExchangeKeyName(number));
    if (key.isEmpty())
        throw EXMLKeyError(QStringLiteral("The web exchange key %1 is not set up").arg(number));
    return key;
}

QString XMLEscape(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

QString XMLUnEscape(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

QString XMLQuote(const QString& text)
{
    return QLatin1Char('"') + XMLEscape(text) + QLatin1Char('"');
}

QString BuildCommandXML(const QString& productName, const QString& productVersion, const QString& functionName,
                        const TStringList* params, QIODevice* data, TXMLFlags flags)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>") + CRLF;
    out += QStringLiteral("<Function Name=") + XMLQuote(functionName) + QStringLiteral(" Product=") + XMLQuote(productName)
           + QStringLiteral(" Version=") + XMLQuote(productVersion) + QLatin1Char('>') + CRLF;
    if (flags.testFlag(xfEncryptParams)) {
        const int number = Random(WebExchangeKeyCount) + 1;
        QString lines;
        if (params)
            for (int i = 0; i < params->Count(); ++i)
                lines += params->Strings(i) + CRLF;
        out += QStringLiteral("<Params EncryptionKey=") + XMLQuote(QString::number(number)) + QLatin1Char('>')
               + EncryptString(lines, WebExchangeKey(number)) + QStringLiteral("</Params>") + CRLF;
    } else {
        AppendPlainParams(out, params);
    }
    if (data)
        AppendData(out, 1, *data, flags);
    out += QStringLiteral("</Function>") + CRLF;
    return out;
}

QString BuildResponseXML(const QString& functionName, int value, const QString& text)
{
    return ResultsHead() + QStringLiteral("  <Result Function=") + XMLQuote(functionName)
           + QStringLiteral(" Success=\"1\" Value=") + XMLQuote(QString::number(value)) + QLatin1Char('>') + XMLEscape(text)
           + QStringLiteral("</Result>") + CRLF + QStringLiteral("</Results>") + CRLF;
}

QString BuildResponseXML(const QString& functionName, int value, const TStringList* params, QIODevice* data,
                         TXMLFlags flags)
{
    return BuildResponseXML(functionName, value, params, data, nullptr, flags);
}

QString BuildResponseXML(const QString& functionName, int value, const TStringList* params, QIODevice* data1,
                         QIODevice* data2, TXMLFlags flags)
{
    QString out = ResultsHead();
    out += QStringLiteral("  <Result Function=") + XMLQuote(functionName) + QStringLiteral(" Success=\"1\" Value=")
           + XMLQuote(QString::number(value)) + QStringLiteral("></Result>") + CRLF;
    if (params)
        AppendPlainParams(out, params);
    if (data1)
        AppendData(out, 1, *data1, flags);
    if (data2)
        AppendData(out, 2, *data2, flags);
    out += QStringLiteral("</Results>") + CRLF;
    return out;
}

QString BuildErrorResponseXML(const QString& functionName, const QString& message, int /*code*/)
{
    return ResultsHead() + QStringLiteral("  <Result Function=") + XMLQuote(functionName)
           + QStringLiteral(" Success=\"0\" Value=") + XMLQuote(message) + QStringLiteral("></Result>") + CRLF
           + QStringLiteral("</Results>") + CRLF;
}

bool IsXML(const QString& text)
{
    return text.left(50).toLower().contains(QLatin1String("<?xml"));
}

void GetXMLAttributes(QIODevice& document, const QString& element, TStringList& list)
{
    list.Clear();
    const auto doc = Parse(document);
    const TXMLElement* e = FindElement(doc->Root(), [&](const TXMLElement* x) { return NameIs(x, element); });
    if (!e)
        return;
    QStringView keyText;
    if (e->Attributes.FindValue(QLatin1String("EncryptionKey"), keyText) && !keyText.isEmpty()) {
        bool ok = false;
        const int number = keyText.toString().toInt(&ok);
        if (!ok || number < 1 || number > WebExchangeKeyCount)
            throw EXMLKeyError(QStringLiteral("Invalid Encryption Key"));
        if (e->Children.Count() != 1)
            throw EXMLKeyError(QStringLiteral("Invalid Encryption Contents"));
        list.SetText(DecryptString(e->Children.Items(0)->Text(), WebExchangeKey(number)));
        return;
    }
    for (int i = 0; i < e->Attributes.Count(); ++i)
        list.Add(e->Attributes.Names(i) + QLatin1Char('=') + XMLUnEscape(e->Attributes.ValueFromIndex(i)));
}

void GetXMLAttributes(const QString& document, const QString& element, TStringList& list)
{
    WithBuffer(document, [&](QIODevice& d) {
        GetXMLAttributes(d, element, list);
        return 0;
    });
}

QString GetXMLAttribute(QIODevice& document, const QString& element, const QString& attribute)
{
    TStringList list;
    GetXMLAttributes(document, element, list);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Names(i).compare(attribute, Qt::CaseInsensitive) == 0)
            return list.ValueFromIndex(i);
    return QString();
}

QString GetXMLAttribute(const QString& document, const QString& element, const QString& attribute)
{
    return WithBuffer(document, [&](QIODevice& d) { return GetXMLAttribute(d, element, attribute); });
}

QString GetXMLValue(QIODevice& document, const QString& element, const QString& attribute, const QString& value)
{
    const auto doc = Parse(document);
    const TXMLElement* e = FindElement(doc->Root(), [&](const TXMLElement* x) {
        if (!NameIs(x, element))
            return false;
        QStringView written;
        if (!x->Attributes.FindValue(QLatin1String(attribute.toLatin1()), written))
            return false;
        return written.compare(value, Qt::CaseInsensitive) == 0 && FirstText(x);
    });
    return e ? XMLUnEscape(FirstText(e)->Text()) : QString();
}

QString GetXMLValue(const QString& document, const QString& element, const QString& attribute, const QString& value)
{
    return WithBuffer(document, [&](QIODevice& d) { return GetXMLValue(d, element, attribute, value); });
}

QString CompressAndMime64(QIODevice& stream)
{
    try {
        TKxTempFile content;
        stream.seek(0);
        WriteFile(content.FileName(), stream.readAll());
        TKxTempFile archiveFile;
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(archiveFile.FileName()).constData(), ZIP_TRUNCATE, &code);
        if (!archive)
            throw EXMLError(ZipOpenError(code));
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(content.FileName()).constData(), 0, -1);
        if (!source || zip_file_add(archive, QFileInfo(content.FileName()).fileName().toUtf8().constData(), source,
                                    ZIP_FL_OVERWRITE) < 0) {
            const QString reason = ZipError(archive);
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw EXMLError(reason);
        }
        if (zip_close(archive) != 0) {
            const QString reason = ZipError(archive);
            zip_discard(archive);
            throw EXMLError(reason);
        }
        return QString::fromLatin1(EncodeBytes(ReadWholeFile(archiveFile.FileName())));
    } catch (const Exception& e) {
        throw EXMLError(QStringLiteral("Compression Failure - ") + e.Message());
    }
}

QString CompressAndMime64(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CompressAndMime64(buffer);
}

void UnMime64AndDecompressToFile(const QString& packed, const QString& fileName)
{
    TKxTempFile archiveFile;
    WriteFile(archiveFile.FileName(), DecodeBytes(packed.toLatin1()));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archiveFile.FileName()).constData(), ZIP_RDONLY, &code);
    if (!archive)
        throw EXMLError(QStringLiteral("No data found"));
    const std::unique_ptr<zip_t, void (*)(zip_t*)> closer(archive, [](zip_t* a) { zip_discard(a); });
    if (zip_get_num_entries(archive, 0) < 1)
        throw EXMLError(QStringLiteral("No data found"));
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    if (!entry)
        throw EXMLError(ZipError(archive));
    QByteArray bytes;
    char chunk[64 * 1024];
    zip_int64_t n;
    while ((n = zip_fread(entry, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(n));
    zip_fclose(entry);
    if (n < 0)
        throw EXMLError(ZipError(archive));
    WriteFile(fileName, bytes);
}

QString UnMime64AndDecompress(const QString& packed)
{
    TKxTempFile unpacked;
    UnMime64AndDecompressToFile(packed, unpacked.FileName());
    QFile file(unpacked.FileName());
    const qint64 size = QFileInfo(unpacked.FileName()).size();
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Failed to read all of ") + unpacked.FileName());
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size)
        throw EInOutError(QStringLiteral("Failed to read all of ") + unpacked.FileName());
    return QString::fromLatin1(bytes);
}

void SaveXMLValueToFile(QIODevice& document, const QString& element, const QString& attribute, const QString& value,
                        const QString& fileName)
{
    const QString text = GetXMLValue(document, element, attribute, value);
    try {
        if (GetXMLAttribute(document, QStringLiteral("Data"), QStringLiteral("Compressed")) == QLatin1String("1"))
            UnMime64AndDecompressToFile(text, fileName);
        else
            WriteFile(fileName, DecodeBytes(text.toLatin1()));
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error saving XML binary data to ") + fileName + QStringLiteral(" - ") + e.Message());
    }
}

void SaveXMLValueToFile(const QString& document, const QString& element, const QString& attribute,
                        const QString& value, const QString& fileName)
{
    WithBuffer(document, [&](QIODevice& d) {
        SaveXMLValueToFile(d, element, attribute, value, fileName);
        return 0;
    });
}

void QAXMLUtils()
{
    try {
        TStringList params;
        params.Add(QStringLiteral("Val1=Value 1"));
        params.Add(QStringLiteral("Val2=Value 2"));
        params.Add(QStringLiteral("Val3=Fish & Chips"));
        const QString command = BuildCommandXML(QStringLiteral("TestApp"), QStringLiteral("1.0"), QStringLiteral("QA"), &params, nullptr, {});
        TStringList back;
        GetXMLAttributes(command, QStringLiteral("Params"), back);
        ShowMessage(QStringLiteral("Test 1 Success!") + QStringLiteral("\n\n") + back.Text());
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Error on XMLTest1 - ") + e.Message());
    }
    try {
        const QString result = BuildResponseXML(QStringLiteral("QA"), 2, QString());
        ShowMessage(QStringLiteral("Test 2 (result) = ") + GetXMLAttribute(result, QStringLiteral("Result"), QStringLiteral("Value")));
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Error on XMLTest2 - ") + e.Message());
    }
}
