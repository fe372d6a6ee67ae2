<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>korva::BatchMode</name>
    <message>
        <source>cannot read the password file %1</source>
        <translation>cannot read the password file %1</translation>
    </message>
    <message>
        <source>the password file %1 is open to group or others; make it private (chmod 600)</source>
        <translation>the password file %1 is open to group or others; make it private (chmod 600)</translation>
    </message>
    <message>
        <source>no configuration file %1</source>
        <translation>no configuration file %1</translation>
    </message>
    <message>
        <source>no log-in to the server</source>
        <translation>no log-in to the server</translation>
    </message>
    <message>
        <source>no lists in the menu</source>
        <translation>no lists in the menu</translation>
    </message>
    <message>
        <source>no list &quot;%1&quot; in the menu; it has: %2</source>
        <translation>no list &quot;%1&quot; in the menu; it has: %2</translation>
    </message>
    <message>
        <source>--marked: the configuration marks no records</source>
        <translation>--marked: the configuration marks no records</translation>
    </message>
    <message>
        <source>nothing was printed</source>
        <translation>nothing was printed</translation>
    </message>
    <message>
        <source>--stat %1: a definition is ELEMENT[,FIRST[,SECOND[,SORT]]] with whole numbers FIRST and SECOND and a SORT of 0 to 3</source>
        <translation>--stat %1: a definition is ELEMENT[,FIRST[,SECOND[,SORT]]] with whole numbers FIRST and SECOND and a SORT of 0 to 3</translation>
    </message>
    <message>
        <source>--stat and --list: one run makes either statistics or a list</source>
        <translation>--stat and --list: one run makes either statistics or a list</translation>
    </message>
    <message>
        <source>--output %1: no document format has this extension; use one of %2 (a name without an extension is written as RTF)</source>
        <translation>--output %1: no document format has this extension; use one of %2 (a name without an extension is written as RTF)</translation>
    </message>
    <message>
        <source>the database has no statistics menu (%1)</source>
        <translation>the database has no statistics menu (%1)</translation>
    </message>
    <message>
        <source>no statistics element &quot;%1&quot; in the menu; it has: %2</source>
        <translation>no statistics element &quot;%1&quot; in the menu; it has: %2</translation>
    </message>
    <message>
        <source>cannot read the answers file %1</source>
        <translation>cannot read the answers file %1</translation>
    </message>
    <message>
        <source>--answers: the worksheet %1 is missing; its answers would be lost</source>
        <translation>--answers: the worksheet %1 is missing; its answers would be lost</translation>
    </message>
    <message>
        <source>--answers: %1 answers, but the worksheet %2 has %3 rows</source>
        <translation>--answers: %1 answers, but the worksheet %2 has %3 rows</translation>
    </message>
    <message>
        <source>--answers: line %1 (%2) must be one of: %3</source>
        <translation>--answers: line %1 (%2) must be one of: %3</translation>
    </message>
    <message>
        <source>--field: the sub-field worksheet %1 is missing; the field would be lost</source>
        <translation>--field: the sub-field worksheet %1 is missing; the field would be lost</translation>
    </message>
    <message>
        <source>--field: the sub-field worksheet %1 has no rows for the subfields %2</source>
        <translation>--field: the sub-field worksheet %1 has no rows for the subfields %2</translation>
    </message>
    <message>
        <source>--field: %1 (%2) must be one of: %3</source>
        <translation>--field: %1 (%2) must be one of: %3</translation>
    </message>
    <message>
        <source>--field: the value of %1 (%2) is longer than its %3 characters</source>
        <translation>--field: the value of %1 (%2) is longer than its %3 characters</translation>
    </message>
    <message>
        <source>--table with --list or --stat: one run makes one output</source>
        <translation>--table with --list or --stat: one run makes one output</translation>
    </message>
    <message>
        <source>no table &quot;%1&quot; in the menu; it has: %2</source>
        <translation>no table &quot;%1&quot; in the menu; it has: %2</translation>
    </message>
    <message>
        <source>--output %1: a list has no tables to make a spreadsheet of; use one of %2, or --stat or --table</source>
        <translation>--output %1: a list has no tables to make a spreadsheet of; use one of %2, or --stat or --table</translation>
    </message>
    <message>
        <source>--output %1: the folder %2 does not exist; create it or name another</source>
        <translation>--output %1: the folder %2 does not exist; create it or name another</translation>
    </message>
    <message>
        <source>--output %1: no permission to write in the folder %2</source>
        <translation>--output %1: no permission to write in the folder %2</translation>
    </message>
    <message>
        <source>--output %1: .%2 files are made by LibreOffice, which is not installed; name an .rtf file, or install LibreOffice</source>
        <translation>--output %1: .%2 files are made by LibreOffice, which is not installed; name an .rtf file, or install LibreOffice</translation>
    </message>
    <message>
        <source>no server to ask: the configuration&apos;s ServerIP is empty; the run ends without a document</source>
        <translation>no server to ask: the configuration&apos;s ServerIP is empty; the run ends without a document</translation>
    </message>
    <message>
        <source>no answer from the server %1; the run ends without a document</source>
        <translation>no answer from the server %1; the run ends without a document</translation>
    </message>
    <message>
        <source>usage: korvatab [--statistics] [config.ini]
       korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]
                [--all | --marked | --range LOW-HIGH | --search EXPR]
                [--answers FILE] [--field TEXT]
                [--password-file FILE] [config.ini]
       korvatab --help
FILE: .rtf .pdf .odt .docx .html (no extension: .rtf); with --table or --stat also .ods .xlsx .csv
DEFINITION: ELEMENT[,FIRST[,SECOND[,SORT]]], e.g. 700^a,10,20,1
Without --batch the window opens; it needs a display.
</source>
        <translation>usage: korvatab [--statistics] [config.ini]
       korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]
                [--all | --marked | --range LOW-HIGH | --search EXPR]
                [--answers FILE] [--field TEXT]
                [--password-file FILE] [config.ini]
       korvatab --help
FILE: .rtf .pdf .odt .docx .html (no extension: .rtf); with --table or --stat also .ods .xlsx .csv
DEFINITION: ELEMENT[,FIRST[,SECOND[,SORT]]], e.g. 700^a,10,20,1
Without --batch the window opens; it needs a display.
</translation>
    </message>
    <message>
        <source>%1: there is no such option</source>
        <translation>%1: there is no such option</translation>
    </message>
    <message>
        <source>%1: a second configuration file after %2; a run reads one</source>
        <translation>%1: a second configuration file after %2; a run reads one</translation>
    </message>
    <message>
        <source>%1 needs a value: %1 %2</source>
        <translation>%1 needs a value: %1 %2</translation>
    </message>
    <message>
        <source>%1 is given twice; a run takes one</source>
        <translation>%1 is given twice; a run takes one</translation>
    </message>
    <message>
        <source>%1 and %2: a run takes one group of records</source>
        <translation>%1 and %2: a run takes one group of records</translation>
    </message>
    <message>
        <source>--search: the expression is empty</source>
        <translation>--search: the expression is empty</translation>
    </message>
    <message>
        <source>--range %1: a range is LOW-HIGH, two record numbers such as 10-20</source>
        <translation>--range %1: a range is LOW-HIGH, two record numbers such as 10-20</translation>
    </message>
    <message>
        <source>--range %1: a record number is at most %2</source>
        <translation>--range %1: a record number is at most %2</translation>
    </message>
    <message>
        <source>--range %1: records are numbered from 1; LOW must be at least 1</source>
        <translation>--range %1: records are numbered from 1; LOW must be at least 1</translation>
    </message>
    <message>
        <source>--range %1: LOW is above HIGH; did you mean %2-%3?</source>
        <translation>--range %1: LOW is above HIGH; did you mean %2-%3?</translation>
    </message>
    <message>
        <source>--statistics chooses the window&apos;s page; the batch mode takes statistics with --stat</source>
        <translation>--statistics chooses the window&apos;s page; the batch mode takes statistics with --stat</translation>
    </message>
    <message>
        <source>--batch needs --output FILE: the document it writes</source>
        <translation>--batch needs --output FILE: the document it writes</translation>
    </message>
    <message>
        <source>no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); for a run without a window, give --batch --output FILE</source>
        <translation>no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); for a run without a window, give --batch --output FILE</translation>
    </message>
</context>
<context>
    <name>korva::DocumentFormat</name>
    <message>
        <source>File RTF</source>
        <translation>RTF file</translation>
    </message>
    <message>
        <source>File PDF</source>
        <translation>PDF file</translation>
    </message>
    <message>
        <source>File ODT</source>
        <translation>ODT file</translation>
    </message>
    <message>
        <source>File DOCX</source>
        <translation>DOCX file</translation>
    </message>
    <message>
        <source>File HTML</source>
        <translation>HTML file</translation>
    </message>
    <message>
        <source>File ODS</source>
        <translation>ODS spreadsheet</translation>
    </message>
    <message>
        <source>File XLSX</source>
        <translation>XLSX spreadsheet</translation>
    </message>
    <message>
        <source>File CSV</source>
        <translation>CSV file</translation>
    </message>
</context>
<context>
    <name>korva::LibreOfficeWordBasic</name>
    <message>
        <source>не найден текстовый процессор (LibreOffice)</source>
        <translation>no word processor (LibreOffice) was found</translation>
    </message>
    <message>
        <source>текстовый процессор (LibreOffice) не смог подготовить документ к печати</source>
        <translation>the word processor (LibreOffice) could not prepare the document for printing</translation>
    </message>
    <message>
        <source>на этом компьютере нет системы печати (CUPS, команда lp)</source>
        <translation>this computer has no print system (CUPS, the lp command)</translation>
    </message>
    <message>
        <source>система печати не ответила</source>
        <translation>the print system did not answer</translation>
    </message>
    <message>
        <source>система печати не приняла задание: %1</source>
        <translation>the print system did not accept the job: %1</translation>
    </message>
    <message>
        <source>причина не названа</source>
        <translation>no reason given</translation>
    </message>
</context>
<context>
    <name>korva::LinkExchange</name>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Обращение к серверу КОРВА64 прервано. Повторить?</source>
        <translation>The call to the KORVA64 server was interrupted. Try again?</translation>
    </message>
    <message>
        <source>Произошла ошибка при получении данных от сервера (%1).</source>
        <translation>An error occurred while receiving data from the server (%1).</translation>
    </message>
    <message>
        <source>Сервер КОРВА64 не отвечает.</source>
        <translation>The KORVA64 server does not answer.</translation>
    </message>
    <message>
        <source>%1 Следует повторить обращение к серверу?</source>
        <translation>%1 Call the server again?</translation>
    </message>
</context>
<context>
    <name>korva::BusyConverter</name>
    <message>
        <source>Преобразование документа</source>
        <translation>Converting the document</translation>
    </message>
    <message>
        <source>LibreOffice преобразует документ; это займёт несколько секунд.</source>
        <translation>LibreOffice is converting the document; this takes a few seconds.</translation>
    </message>
</context>
<context>
    <name>korva::LinkExchange</name>
    <message>
        <source>Внимание!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Обращение к серверу КОРВА64 прервано. Повторить?</source>
        <translation>The call to the KORVA64 server was interrupted. Try again?</translation>
    </message>
    <message>
        <source>Произошла ошибка при получении данных от сервера (%1).</source>
        <translation>An error occurred while receiving data from the server (%1).</translation>
    </message>
    <message>
        <source>Сервер КОРВА64 не отвечает.</source>
        <translation>The KORVA64 server does not answer.</translation>
    </message>
    <message>
        <source>%1 Следует повторить обращение к серверу?</source>
        <translation>%1 Call the server again?</translation>
    </message>
</context>
<context>
    <name>korva::ListOutput</name>
    <message>
        <source>Сервер не знает этого сеанса (он был перезапущен?). Перезапустите программу.</source>
        <translation>The server does not know this session (was it restarted?). Start the program again.</translation>
    </message>
    <message>
        <source>Пустой результат сортировки</source>
        <translation>The sorting gave no records</translation>
    </message>
    <message>
        <source>Список %1 требует рабочего листа подполей, но ответить на него здесь некому.</source>
        <translation>The list %1 needs a sub-field worksheet, but there is nobody here to answer it.</translation>
    </message>
</context>
<context>
    <name>korva::OutputDestination</name>
    <message>
        <source>Файл %1 не записан: %2. Записать можно только RTF; документ сохранён в файле %3</source>
        <translation>The file %1 was not written: %2. Only RTF can be written; the document is saved in the file %3</translation>
    </message>
    <message>
        <source>LibreOffice не найден</source>
        <translation>LibreOffice was not found</translation>
    </message>
    <message>
        <source>LibreOffice не закончил преобразование за отведённое время</source>
        <translation>LibreOffice did not finish the conversion in the time allowed</translation>
    </message>
    <message>
        <source>LibreOffice не смог преобразовать документ</source>
        <translation>LibreOffice could not convert the document</translation>
    </message>
    <message>
        <source>Документ не удалось открыть: на этом компьютере нет программы для просмотра файлов этого вида. Документ сохранён в файле %1</source>
        <translation>The document could not be opened: this computer has no program that shows files of this kind. The document is saved in the file %1</translation>
    </message>
    <message>
        <source>Документ не напечатан: не найден текстовый процессор (LibreOffice).</source>
        <translation>The document was not printed: no word processor (LibreOffice) was found.</translation>
    </message>
    <message>
        <source>Документ не напечатан: текстовый процессор не смог его напечатать (принтер не настроен?).</source>
        <translation>The document was not printed: the word processor could not print it (is a printer set up?).</translation>
    </message>
    <message>
        <source>Он открыт для просмотра; файл: %1</source>
        <translation>It is open for viewing; file: %1</translation>
    </message>
    <message>
        <source>Открыть его для просмотра тоже не удалось: нет программы для файлов RTF. Документ сохранён в файле %1</source>
        <translation>It could not be opened for viewing either: there is no program for RTF files. The document is saved in the file %1</translation>
    </message>
    <message>
        <source>Файл %1 не записан: в списке нет таблиц, и электронной таблицей он быть не может. Выберите формат документа: %2</source>
        <translation>File %1 was not written: a list has no tables, so it cannot be a spreadsheet. Choose a document format: %2</translation>
    </message>
    <message>
        <source>в LibreOffice не установлены электронные таблицы (LibreOffice Calc)</source>
        <translation>LibreOffice has no spreadsheet installed (LibreOffice Calc)</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>папки %1 нет; выберите другую папку или создайте эту</source>
        <translation>the folder %1 does not exist; choose another folder or create this one</translation>
    </message>
    <message>
        <source>%1 — не папка, а файл</source>
        <translation>%1 is a file, not a folder</translation>
    </message>
    <message>
        <source>файл защищён от записи или нет прав на его изменение</source>
        <translation>the file is write-protected, or there is no permission to change it</translation>
    </message>
    <message>
        <source>нет прав на запись в папку %1; выберите другую папку</source>
        <translation>no permission to write in the folder %1; choose another folder</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>причина неизвестна</source>
        <translation>the reason is unknown</translation>
    </message>
    <message>
        <source>Файл %1 не записан: файлы .%2 делает LibreOffice, а он не установлен. Сохраните документ в формате RTF (.rtf).</source>
        <translation>The file %1 was not written: .%2 files are made by LibreOffice, which is not installed. Save the document as RTF (.rtf).</translation>
    </message>
    <message>
        <source>Документ не напечатан: %1.</source>
        <translation>The document was not printed: %1.</translation>
    </message>
</context>
<context>
    <name>korva::StartUp</name>
    <message>
        <source>Нет доступа к АРМу.</source>
        <translation>No access to this workstation.</translation>
    </message>
    <message>
        <source>Ошибка при регистрации.</source>
        <translation>Registration error.</translation>
    </message>
    <message>
        <source>Не задан список таблиц</source>
        <translation>No list of tables is defined</translation>
    </message>
</context>
<context>
    <name>korva::TBatchForm</name>
    <message>
        <source>Нижняя граница номеров документов</source>
        <translation>Lowest record number</translation>
    </message>
    <message>
        <source>Верхняя граница номеров документов</source>
        <translation>Highest record number</translation>
    </message>
    <message>
        <source>Все документы базы, кроме отмеченных (%1)</source>
        <translation>All records of the database except the marked ones (%1)</translation>
    </message>
    <message>
        <source>Печатаются все документы базы, кроме отмеченных (%1)</source>
        <translation>Prints every record of the database except the marked ones (%1)</translation>
    </message>
    <message>
        <source>Группу ограничивает поиск, переданный программе: %1</source>
        <translation>The group is restricted by the search handed over to the program: %1</translation>
    </message>
    <message>
        <source>найдено документов: %1</source>
        <translation>records found: %1</translation>
    </message>
    <message>
        <source>Отмеченные документы при поиске не используются.</source>
        <translation>With a search, the marked records are not used.</translation>
    </message>
    <message>
        <source>Выберите элемент данных в первой строке таблицы</source>
        <translation>Choose a data element in the first row of the grid</translation>
    </message>
    <message>
        <source>Таблица строится; «%1» прерывает построение.</source>
        <translation>The table is being built; “%1” stops it.</translation>
    </message>
</context>
<context>
    <name>korva::TUnicodeForm</name>
    <message>
        <source>Буфер ввода</source>
        <translation>Input buffer</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Западная Европа</source>
        <translation>Western European</translation>
    </message>
    <message>
        <source>Центральная Европа</source>
        <translation>Central European</translation>
    </message>
    <message>
        <source>Прибалтийские</source>
        <translation>Baltic</translation>
    </message>
    <message>
        <source>Греческий</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>Иврит</source>
        <translation>Hebrew</translation>
    </message>
    <message>
        <source>Арабский</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>По клавиатуре</source>
        <translation>Follow the keyboard</translation>
    </message>
    <message>
        <source>Ввод</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>korva::TWaitForm</name>
    <message>
        <source>Прервать</source>
        <translation>Interrupt</translation>
    </message>
    <message>
        <source>Ожидание ответа от сервера</source>
        <translation>Waiting for the server&apos;s answer</translation>
    </message>
</context>
<context>
    <name>korva::TableOutput</name>
    <message>
        <source>Базу данных %1 следует опустошить.</source>
        <translation>The database %1 should be emptied.</translation>
    </message>
    <message>
        <source>Ошибка формата %1 %2...</source>
        <translation>Format error %1 %2...</translation>
    </message>
    <message>
        <source>Ошибка формата %1 %2... не записях: %3</source>
        <translation>Format error %1 %2... on the records: %3</translation>
    </message>
    <message>
        <source>Строка %1</source>
        <translation>Row %1</translation>
    </message>
    <message>
        <source>Колонка %1</source>
        <translation>Column %1</translation>
    </message>
    <message>
        <source>Формат: %1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>Результат: %1</source>
        <translation>Result: %1</translation>
    </message>
    <message>
        <source>Построение таблицы прервано. Строки, записанные до отмены, остались в базе данных %1 с ключом %2; таблица не напечатана.</source>
        <translation>The table was cancelled. The rows stored before the cancel stay in the database %1 under the key %2; the table was not printed.</translation>
    </message>
    <message>
        <source>Таблица %1 требует рабочего листа %2; в этой версии он не поддерживается.</source>
        <translation>The table %1 needs the worksheet %2, which this version does not support.</translation>
    </message>
    <message>
        <source>Нет данных для таблицы.</source>
        <translation>No data for the table.</translation>
    </message>
    <message>
        <source>Сбор записей из нескольких баз данных прерван; таблица не напечатана.</source>
        <translation>Gathering records from several databases was cancelled; the table was not printed.</translation>
    </message>
    <message>
        <source>Таблица %1 не описана в %2</source>
        <translation>The table %1 is not described in %2</translation>
    </message>
    <message>
        <source>Таблица будет выполнена не на отмеченных записях. Продолжить?</source>
        <translation>The table will not be run on the marked records. Continue?</translation>
    </message>
</context>
<context>
    <name>korva::TextResources</name>
    <message>
        <source>Ошибка при получении ресурса (%1). Повторить?</source>
        <translation>Error while fetching a server file (%1). Try again?</translation>
    </message>
    <message>
        <source>Ошибка при групповом получении ресурсов</source>
        <translation>Error while fetching the server files</translation>
    </message>
</context>
</TS>
