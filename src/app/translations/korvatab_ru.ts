<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>korva::BatchMode</name>
    <message>
        <source>cannot read the password file %1</source>
        <translation>не удаётся прочитать файл пароля %1</translation>
    </message>
    <message>
        <source>the password file %1 is open to group or others; make it private (chmod 600)</source>
        <translation>файл пароля %1 доступен группе или другим пользователям; закройте его (chmod 600)</translation>
    </message>
    <message>
        <source>no configuration file %1</source>
        <translation>нет файла конфигурации %1</translation>
    </message>
    <message>
        <source>no log-in to the server</source>
        <translation>вход на сервер не выполнен</translation>
    </message>
    <message>
        <source>no lists in the menu</source>
        <translation>в меню нет списков</translation>
    </message>
    <message>
        <source>no list &quot;%1&quot; in the menu; it has: %2</source>
        <translation>в меню нет списка &quot;%1&quot;; в нём есть: %2</translation>
    </message>
    <message>
        <source>--marked: the configuration marks no records</source>
        <translation>--marked: в конфигурации нет отмеченных записей</translation>
    </message>
    <message>
        <source>nothing was printed</source>
        <translation>ничего не выведено</translation>
    </message>
    <message>
        <source>--stat %1: a definition is ELEMENT[,FIRST[,SECOND[,SORT]]] with whole numbers FIRST and SECOND and a SORT of 0 to 3</source>
        <translation>--stat %1: определение пишется ELEMENT[,FIRST[,SECOND[,SORT]]], где FIRST и SECOND — целые числа, а SORT — от 0 до 3</translation>
    </message>
    <message>
        <source>--stat and --list: one run makes either statistics or a list</source>
        <translation>--stat и --list: один запуск делает либо статистику, либо список</translation>
    </message>
    <message>
        <source>--output %1: no document format has this extension; use one of %2 (a name without an extension is written as RTF)</source>
        <translation>--output %1: нет формата документа с таким расширением; используйте одно из %2 (имя без расширения записывается как RTF)</translation>
    </message>
    <message>
        <source>the database has no statistics menu (%1)</source>
        <translation>у базы данных нет меню статистики (%1)</translation>
    </message>
    <message>
        <source>no statistics element &quot;%1&quot; in the menu; it has: %2</source>
        <translation>в меню нет элемента статистики &quot;%1&quot;; в нём есть: %2</translation>
    </message>
    <message>
        <source>cannot read the answers file %1</source>
        <translation>не удаётся прочитать файл ответов %1</translation>
    </message>
    <message>
        <source>--answers: the worksheet %1 is missing; its answers would be lost</source>
        <translation>--answers: нет рабочего листа %1; ответы пропали бы</translation>
    </message>
    <message>
        <source>--answers: %1 answers, but the worksheet %2 has %3 rows</source>
        <translation>--answers: ответов %1, а в рабочем листе %2 строк %3</translation>
    </message>
    <message>
        <source>--answers: line %1 (%2) must be one of: %3</source>
        <translation>--answers: строка %1 (%2) должна быть одним из: %3</translation>
    </message>
    <message>
        <source>--field: the sub-field worksheet %1 is missing; the field would be lost</source>
        <translation>--field: нет рабочего листа подполей %1; поле пропало бы</translation>
    </message>
    <message>
        <source>--field: the sub-field worksheet %1 has no rows for the subfields %2</source>
        <translation>--field: в рабочем листе подполей %1 нет строк для подполей %2</translation>
    </message>
    <message>
        <source>--field: %1 (%2) must be one of: %3</source>
        <translation>--field: %1 (%2) должно быть одним из: %3</translation>
    </message>
    <message>
        <source>--field: the value of %1 (%2) is longer than its %3 characters</source>
        <translation>--field: значение %1 (%2) длиннее допустимых %3 символов</translation>
    </message>
    <message>
        <source>--table with --list or --stat: one run makes one output</source>
        <translation>--table вместе с --list или --stat: один запуск делает один вывод</translation>
    </message>
    <message>
        <source>no table &quot;%1&quot; in the menu; it has: %2</source>
        <translation>в меню нет таблицы &quot;%1&quot;; в нём есть: %2</translation>
    </message>
    <message>
        <source>--output %1: a list has no tables to make a spreadsheet of; use one of %2, or --stat or --table</source>
        <translation>--output %1: в списке нет таблиц для электронной таблицы; используйте одно из %2 или --stat либо --table</translation>
    </message>
    <message>
        <source>--output %1: the folder %2 does not exist; create it or name another</source>
        <translation>--output %1: папки %2 нет; создайте её или укажите другую</translation>
    </message>
    <message>
        <source>--output %1: no permission to write in the folder %2</source>
        <translation>--output %1: нет прав на запись в папку %2</translation>
    </message>
    <message>
        <source>--output %1: .%2 files are made by LibreOffice, which is not installed; name an .rtf file, or install LibreOffice</source>
        <translation>--output %1: файлы .%2 делает LibreOffice, а он не установлен; укажите файл .rtf или установите LibreOffice</translation>
    </message>
    <message>
        <source>no server to ask: the configuration&apos;s ServerIP is empty; the run ends without a document</source>
        <translation>некого спросить: в конфигурации пуст ServerIP; запуск кончается без документа</translation>
    </message>
    <message>
        <source>no answer from the server %1; the run ends without a document</source>
        <translation>сервер %1 не отвечает; запуск кончается без документа</translation>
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
        <translation>вызов: korvatab [--statistics] [config.ini]
       korvatab --batch --output FILE [--list NAME | --table NAME | --stat DEFINITION ...]
                [--all | --marked | --range LOW-HIGH | --search EXPR]
                [--answers FILE] [--field TEXT]
                [--password-file FILE] [config.ini]
       korvatab --help
FILE: .rtf .pdf .odt .docx .html (без расширения: .rtf); с --table или --stat также .ods .xlsx .csv
DEFINITION: ЭЛЕМЕНТ[,ПЕРВОЕ[,ВТОРОЕ[,СОРТИРОВКА]]], например 700^a,10,20,1
Без --batch открывается окно; ему нужен дисплей.
</translation>
    </message>
    <message>
        <source>%1: there is no such option</source>
        <translation>%1: такого ключа нет</translation>
    </message>
    <message>
        <source>%1: a second configuration file after %2; a run reads one</source>
        <translation>%1: второй файл конфигурации после %2; запуск читает один</translation>
    </message>
    <message>
        <source>%1 needs a value: %1 %2</source>
        <translation>%1 требует значения: %1 %2</translation>
    </message>
    <message>
        <source>%1 is given twice; a run takes one</source>
        <translation>%1 задан дважды; запуск принимает один</translation>
    </message>
    <message>
        <source>%1 and %2: a run takes one group of records</source>
        <translation>%1 и %2: запуск берёт одну группу документов</translation>
    </message>
    <message>
        <source>--search: the expression is empty</source>
        <translation>--search: выражение пусто</translation>
    </message>
    <message>
        <source>--range %1: a range is LOW-HIGH, two record numbers such as 10-20</source>
        <translation>--range %1: диапазон пишется ОТ-ДО, два номера документов, например 10-20</translation>
    </message>
    <message>
        <source>--range %1: a record number is at most %2</source>
        <translation>--range %1: номер документа не больше %2</translation>
    </message>
    <message>
        <source>--range %1: records are numbered from 1; LOW must be at least 1</source>
        <translation>--range %1: документы нумеруются с 1; нижняя граница должна быть не меньше 1</translation>
    </message>
    <message>
        <source>--range %1: LOW is above HIGH; did you mean %2-%3?</source>
        <translation>--range %1: нижняя граница больше верхней; может быть, %2-%3?</translation>
    </message>
    <message>
        <source>--statistics chooses the window&apos;s page; the batch mode takes statistics with --stat</source>
        <translation>--statistics выбирает страницу окна; пакетному режиму статистика задаётся ключом --stat</translation>
    </message>
    <message>
        <source>--batch needs --output FILE: the document it writes</source>
        <translation>--batch требует --output FILE: документ, который он запишет</translation>
    </message>
    <message>
        <source>no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); for a run without a window, give --batch --output FILE</source>
        <translation>нет дисплея, чтобы открыть окно (не задан ни DISPLAY, ни WAYLAND_DISPLAY); для запуска без окна укажите --batch --output FILE</translation>
    </message>
</context>
<context>
    <name>korva::DocumentFormat</name>
    <message>
        <source>File RTF</source>
        <translation>Файл RTF</translation>
    </message>
    <message>
        <source>File PDF</source>
        <translation>Файл PDF</translation>
    </message>
    <message>
        <source>File ODT</source>
        <translation>Файл ODT</translation>
    </message>
    <message>
        <source>File DOCX</source>
        <translation>Файл DOCX</translation>
    </message>
    <message>
        <source>File HTML</source>
        <translation>Файл HTML</translation>
    </message>
    <message>
        <source>File ODS</source>
        <translation>Файл ODS</translation>
    </message>
    <message>
        <source>File XLSX</source>
        <translation>Файл XLSX</translation>
    </message>
    <message>
        <source>File CSV</source>
        <translation>Файл CSV</translation>
    </message>
</context>
<context>
    <name>korva::LibreOfficeWordBasic</name>
    <message>
        <source>не найден текстовый процессор (LibreOffice)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>текстовый процессор (LibreOffice) не смог подготовить документ к печати</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на этом компьютере нет системы печати (CUPS, команда lp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>система печати не ответила</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>система печати не приняла задание: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>причина не названа</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::LinkExchange</name>
    <message>
        <source>Внимание!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обращение к серверу КОРВА64 прервано. Повторить?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Произошла ошибка при получении данных от сервера (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер КОРВА64 не отвечает.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Следует повторить обращение к серверу?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::ListOutput</name>
    <message>
        <source>Сервер не знает этого сеанса (он был перезапущен?). Перезапустите программу.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пустой результат сортировки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Список %1 требует рабочего листа подполей, но ответить на него здесь некому.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::OutputDestination</name>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LibreOffice не найден</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LibreOffice не закончил преобразование за отведённое время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в LibreOffice не установлены электронные таблицы (LibreOffice Calc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LibreOffice не смог преобразовать документ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл %1 не записан: %2. Записать можно только RTF; документ сохранён в файле %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>папки %1 нет; выберите другую папку или создайте эту</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — не папка, а файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл защищён от записи или нет прав на его изменение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет прав на запись в папку %1; выберите другую папку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>причина неизвестна</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл %1 не записан: в списке нет таблиц, и электронной таблицей он быть не может. Выберите формат документа: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл %1 не записан: файлы .%2 делает LibreOffice, а он не установлен. Сохраните документ в формате RTF (.rtf).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Документ не удалось открыть: на этом компьютере нет программы для просмотра файлов этого вида. Документ сохранён в файле %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Документ не напечатан: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Документ не напечатан: не найден текстовый процессор (LibreOffice).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Документ не напечатан: текстовый процессор не смог его напечатать (принтер не настроен?).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Он открыт для просмотра; файл: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть его для просмотра тоже не удалось: нет программы для файлов RTF. Документ сохранён в файле %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::StartUp</name>
    <message>
        <source>Нет доступа к АРМу.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка при регистрации.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не задан список таблиц</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::TBatchForm</name>
    <message>
        <source>Нижняя граница номеров документов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Верхняя граница номеров документов</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::TUnicodeForm</name>
    <message>
        <source>Буфер ввода</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Русский</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Западная Европа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Центральная Европа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Прибалтийские</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Греческий</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Иврит</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Арабский</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>По клавиатуре</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ввод</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::TWaitForm</name>
    <message>
        <source>Прервать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ожидание ответа от сервера</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::TableOutput</name>
    <message>
        <source>Базу данных %1 следует опустошить.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка формата %1 %2...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка формата %1 %2... не записях: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Строка %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Колонка %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формат: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Результат: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Построение таблицы прервано. Строки, записанные до отмены, остались в базе данных %1 с ключом %2; таблица не напечатана.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Таблица %1 требует рабочего листа %2; в этой версии он не поддерживается.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет данных для таблицы.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сбор записей из нескольких баз данных прерван; таблица не напечатана.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Таблица %1 не описана в %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Таблица будет выполнена не на отмеченных записях. Продолжить?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>korva::TextResources</name>
    <message>
        <source>Ошибка при получении ресурса (%1). Повторить?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка при групповом получении ресурсов</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
