<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ActivityCalendarDayProfileModel</name>
    <message>
        <source>Day id</source>
        <translation>ID дня</translation>
    </message>
    <message>
        <source>Switching time</source>
        <translation>Время переключения</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Скрипт</translation>
    </message>
    <message>
        <source>Tariff number</source>
        <translation>Номер тарифа</translation>
    </message>
    <message>
        <source>Day %0</source>
        <translation>День %0</translation>
    </message>
    <message>
        <source>Expected array of data!</source>
        <translation>Ожидается массив данных!</translation>
    </message>
    <message>
        <source>Expected numeric identifier of the day!</source>
        <translation>Ожидается числовой идентификатор дня!</translation>
    </message>
    <message>
        <source>Incorrect data!</source>
        <translation>Некорректные данные!</translation>
    </message>
</context>
<context>
    <name>ActivityCalendarModel</name>
    <message>
        <source>Row %0: &quot;%1&quot; is not a text.</source>
        <translation>Строка %0: «%1» не текст.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Working day</source>
        <translation>Рабочий</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Праздничный</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>The schedule has no rows!</source>
        <translation>В расписании нет строк!</translation>
    </message>
    <message>
        <source>All tariff fields must be filled in!</source>
        <translation>Все поля тарифов должны быть заполнены!</translation>
    </message>
    <message>
        <source>Every row of the schedule needs a time!</source>
        <translation>В каждой строке расписания должно быть указано время!</translation>
    </message>
    <message>
        <source>Invalid file type!</source>
        <translation>Неверный тип файла!</translation>
    </message>
    <message>
        <source>Incorrect file version!</source>
        <translation>Неверная версия файла!</translation>
    </message>
    <message>
        <source>Data array awaited!</source>
        <translation>Ожидался массив данных!</translation>
    </message>
    <message>
        <source>Incorrect data!</source>
        <translation>Некорректные данные!</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Столбец %1</translation>
    </message>
</context>
<context>
    <name>ActivityCalendarSeasonProfileModel</name>
    <message>
        <source>Season %0: &quot;%1&quot; is not a whole number.</source>
        <translation>Сезон %0: «%1» не целое число.</translation>
    </message>
    <message>
        <source>Season name</source>
        <translation>Название сезона</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Месяц</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Week name</source>
        <translation>Название недели</translation>
    </message>
    <message>
        <source>Expected array of data!</source>
        <translation>Ожидается массив данных!</translation>
    </message>
    <message>
        <source>Incorrect data!</source>
        <translation>Некорректные данные!</translation>
    </message>
</context>
<context>
    <name>ActivityCalendarWeekProfileModel</name>
    <message>
        <source>Week name</source>
        <translation>Название недели</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Day %0</source>
        <translation>День %0</translation>
    </message>
    <message>
        <source>Expected array of data!</source>
        <translation>Ожидается массив данных!</translation>
    </message>
    <message>
        <source>Incorrect data!</source>
        <translation>Некорректные данные!</translation>
    </message>
</context>
<context>
    <name>AppSettings</name>
    <message>
        <source>The value of %1 in &quot;settings.ini&quot; is not usable; the default is used.</source>
        <translation>Значение %1 в «settings.ini» непригодно; используется значение по умолчанию.</translation>
    </message>
    <message>
        <source>The stored password histories are unreadable and start empty.</source>
        <translation>Сохранённые истории паролей не читаются и начинаются заново.</translation>
    </message>
    <message>
        <source>The credential store is not available (%1); password histories are kept for this session only.</source>
        <translation>Хранилище учётных данных недоступно (%1); истории паролей хранятся только до конца сеанса.</translation>
    </message>
    <message>
        <source>&quot;settings.ini&quot; cannot be written.</source>
        <translation>Не удаётся записать «settings.ini».</translation>
    </message>
</context>
<context>
    <name>ApparentPowerDiagram</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Apparent power diagram</source>
        <translation>Диаграмма полной мощности</translation>
    </message>
</context>
<context>
    <name>AssociationLNAttribute</name>
    <message>
        <source>No access</source>
        <translation>Нет доступа</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Только чтение</translation>
    </message>
    <message>
        <source>Write only</source>
        <translation>Только запись</translation>
    </message>
    <message>
        <source>Read and write</source>
        <translation>Чтение и запись</translation>
    </message>
    <message>
        <source>Authenticated read</source>
        <translation>Только чтение с проверкой подлинности</translation>
    </message>
    <message>
        <source>Authenticated write</source>
        <translation>Только запись с проверкой подлинности</translation>
    </message>
    <message>
        <source>Authenticated read and write</source>
        <translation>Чтение и запись с проверкой подлинности</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Access right</source>
        <translation>Уровень доступа</translation>
    </message>
    <message>
        <source>Selective access types</source>
        <translation>Селективный уровень доступа</translation>
    </message>
    <message>
        <source>range</source>
        <translation>диапазон</translation>
    </message>
    <message>
        <source>entry</source>
        <translation>запись</translation>
    </message>
</context>
<context>
    <name>AssociationLNMethod</name>
    <message>
        <source>No access</source>
        <translation>Недоступно</translation>
    </message>
    <message>
        <source>Have access</source>
        <translation>Доступно</translation>
    </message>
    <message>
        <source>Authenticated access</source>
        <translation>Доступ с проверкой подлинности</translation>
    </message>
    <message>
        <source>Secret access</source>
        <translation>Секретный доступ</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Access right</source>
        <translation>Уровень доступа</translation>
    </message>
</context>
<context>
    <name>AssociationLNObjectsModel</name>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
</context>
<context>
    <name>AwesomeTab</name>
    <message>
        <source>Object: %0 method: %1 error: %2
</source>
        <translation>Объект: %0 метод: %1 ошибка: %2
</translation>
    </message>
    <message>
        <source>Object: %0 attribute: %1 error: %2
</source>
        <translation>Объект: %0 атрибут: %1 ошибка: %2
</translation>
    </message>
    <message>
        <source>Errors occurred while exchanging data with the metering device<byte value="xd"/><byte value="xd"/>
</source>
        <translation>При обмене данными с прибором учёта возникли ошибки<byte value="xd"/><byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Reading error:<byte value="xd"/>
    • </source>
        <translation>Ошибка чтения:<byte value="xd"/>
    • </translation>
    </message>
    <message>
        <source>Writing error:<byte value="xd"/>
    • </source>
        <translation>Ошибка записи:<byte value="xd"/>
    • </translation>
    </message>
    <message>
        <source>Execute error:<byte value="xd"/>
    • </source>
        <translation>Ошибка выполнения:<byte value="xd"/>
    • </translation>
    </message>
    <message>
        <source>no answer from the meter</source>
        <translation>счётчик не отвечает</translation>
    </message>
    <message>
        <source>%0: written to the meter.</source>
        <translation>%0: записано в счётчик.</translation>
    </message>
    <message>
        <source>%0: the meter did not take the write: %1</source>
        <translation>%0: счётчик не принял запись: %1</translation>
    </message>
    <message>
        <source>%0: nothing was written: read the values from the meter first.</source>
        <translation>%0: ничего не записано: сначала прочитайте значения из счётчика.</translation>
    </message>
    <message>
        <source>%0: nothing to write: no value was changed.</source>
        <translation>%0: записывать нечего: ни одно значение не изменено.</translation>
    </message>
    <message>
        <source>%0: the dictionary collection gives no read access to %1 (attributes: %2); the page cannot read them.</source>
        <translation>%0: коллекция словарей не даёт доступа на чтение к %1 (атрибуты: %2); страница не может их прочитать.</translation>
    </message>
    <message>
        <source>Read data for export</source>
        <translation>Прочитайте данные для экспорта</translation>
    </message>
    <message>
        <source>Not read</source>
        <translation>Не прочитано</translation>
    </message>
    <message>
        <source>%0: written to the meter, except: %1</source>
        <translation>%0: записано в счётчик, кроме: %1</translation>
    </message>
    <message>
        <source>%0: nothing was written: %1</source>
        <translation>%0: ничего не записано: %1</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Не отправлено: %1</translation>
    </message>
    <message>
        <source>%1: not run, as its request was cancelled.</source>
        <translation>%1: не выполнено, так как запрос был отменён.</translation>
    </message>
    <message>
        <source>the connection was closed</source>
        <translation>соединение было закрыто</translation>
    </message>
    <message>
        <source>%1: no answer came (%2); the meter may or may not have run it.</source>
        <translation>%1: ответ не получен (%2); неизвестно, выполнил ли это счётчик.</translation>
    </message>
    <message>
        <source>%1: no answer came (%2); read it again to see what the meter holds.</source>
        <translation>%1: ответ не получен (%2); прочитайте значение снова, чтобы узнать, что хранит счётчик.</translation>
    </message>
    <message>
        <source>%0: the meter did not confirm the write: %1</source>
        <translation>%0: счётчик не подтвердил запись: %1</translation>
    </message>
    <message>
        <source>Written: %1.</source>
        <translation>Записано: %1.</translation>
    </message>
    <message>
        <source>After its window was closed: %1</source>
        <translation>После закрытия окна: %1</translation>
    </message>
</context>
<context>
    <name>CalibrationFactorsModel</name>
    <message>
        <source>Voltage transfer ratio</source>
        <translation>Коэффициент передачи напряжения</translation>
    </message>
    <message>
        <source>Current transfer ratio</source>
        <translation>Коэффициент передачи тока</translation>
    </message>
    <message>
        <source>Active power transfer coefficient</source>
        <translation>Коэффициент передачи активной мощности</translation>
    </message>
    <message>
        <source>Reactive power transfer coefficient</source>
        <translation>Коэффициент передачи реактивной мощности</translation>
    </message>
    <message>
        <source>Apparent power transfer ratio</source>
        <translation>Коэффициент передачи полной мощности</translation>
    </message>
    <message>
        <source>Phase shift factor</source>
        <translation>Коэффициент сдвига фазы</translation>
    </message>
    <message>
        <source>Voltage offset factor</source>
        <translation>Коэффициент смещения напряжения</translation>
    </message>
    <message>
        <source>Current offset factor</source>
        <translation>Коэффициент смещения тока</translation>
    </message>
    <message>
        <source>Active power offset factor</source>
        <translation>Коэффициент смещения активной мощности</translation>
    </message>
    <message>
        <source>Reactive power offset factor</source>
        <translation>Коэффициент смещения реактивной мощности</translation>
    </message>
    <message>
        <source>Apparent power offset factor</source>
        <translation>Коэффициент смещения полной мощности</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Phase %0</source>
        <translation>Фаза %0</translation>
    </message>
</context>
<context>
    <name>CalibrationZ28Model</name>
    <message>
        <source>Voltage transfer ratio</source>
        <translation>Коэффициент передачи напряжения</translation>
    </message>
    <message>
        <source>Current transfer ratio</source>
        <translation>Коэффициент передачи тока</translation>
    </message>
    <message>
        <source>Active power transfer coefficient</source>
        <translation>Коэффициент передачи активной мощности</translation>
    </message>
    <message>
        <source>Reactive power transfer coefficient</source>
        <translation>Коэффициент передачи реактивной мощности</translation>
    </message>
    <message>
        <source>Apparent power transfer ratio</source>
        <translation>Коэффициент передачи полной мощности</translation>
    </message>
    <message>
        <source>Phase shift factor</source>
        <translation>Коэффициент сдвига фазы</translation>
    </message>
    <message>
        <source>Voltage offset factor</source>
        <translation>Коэффициент смещения напряжения</translation>
    </message>
    <message>
        <source>Current offset factor</source>
        <translation>Коэффициент смещения тока</translation>
    </message>
    <message>
        <source>Active power offset factor</source>
        <translation>Коэффициент смещения активной мощности</translation>
    </message>
    <message>
        <source>Reactive power offset factor</source>
        <translation>Коэффициент смещения реактивной мощности</translation>
    </message>
    <message>
        <source>Apparent power offset factor</source>
        <translation>Коэффициент смещения полной мощности</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Phase %0</source>
        <translation>Фаза %0</translation>
    </message>
    <message>
        <source>Calibration factors were not read whole: nothing is written</source>
        <translation>Калибровочные коэффициенты прочитаны не полностью: запись не выполняется</translation>
    </message>
</context>
<context>
    <name>CellEditor</name>
    <message>
        <source>The cell holds %1, which this editor cannot show.</source>
        <translation>Ячейка хранит %1, этот редактор не может это показать.</translation>
    </message>
</context>
<context>
    <name>ChangeTheme</name>
    <message>
        <source>Switching themes...</source>
        <translation>Переключение темы...</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Пожалуйста, подождите</translation>
    </message>
    <message>
        <source>Some elements will only be changed after restarting the application.</source>
        <translation>Некоторые элементы будут изменены только после перезапуска приложения.</translation>
    </message>
</context>
<context>
    <name>CommandDeligate</name>
    <message>
        <source>Read</source>
        <translation>Чтение</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Выполнение метода</translation>
    </message>
    <message>
        <source>%1 object: &quot;%2&quot; %3: %4 class: %5</source>
        <translation>%1 объекта: &quot;%2&quot; %3: %4 класс: %5</translation>
    </message>
    <message>
        <source>method</source>
        <translation>метод</translation>
    </message>
    <message>
        <source>attribute</source>
        <translation>атрибут</translation>
    </message>
</context>
<context>
    <name>CurrentEnergyModel</name>
    <message>
        <source>Active energy<byte value="xd"/>
Forward direction (receive)</source>
        <translation>Активная энергия
Прямое направление (прием)</translation>
    </message>
    <message>
        <source>Active energy<byte value="xd"/>
Reverse direction (return)</source>
        <translation>Активная энергия
Обратное направление (отдача)</translation>
    </message>
    <message>
        <source>Reactive energy<byte value="xd"/>
Forward direction (receive)</source>
        <translation>Реактивная энергия
Прямое направление (прием)</translation>
    </message>
    <message>
        <source>Reactive energy<byte value="xd"/>
Reverse direction (return)</source>
        <translation>Реактивная энергия
Обратное направление (отдача)</translation>
    </message>
    <message>
        <source>Tariff</source>
        <translation>Тариф</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Суммарная</translation>
    </message>
    <message>
        <source>%0 %1</source>
        <translation>%0 %1</translation>
    </message>
    <message>
        <source>Column %0</source>
        <translation>Столбец %0</translation>
    </message>
</context>
<context>
    <name>DLMS::Error</name>
    <message>
        <source>hardware fault</source>
        <translation>аппаратный сбой</translation>
    </message>
    <message>
        <source>temporary failure</source>
        <translation>временный сбой</translation>
    </message>
    <message>
        <source>read/write denied</source>
        <translation>чтение/запись запрещены</translation>
    </message>
    <message>
        <source>object undefined</source>
        <translation>объект не определён</translation>
    </message>
    <message>
        <source>object class inconsistent</source>
        <translation>несоответствие класса объекта</translation>
    </message>
    <message>
        <source>object unavailable</source>
        <translation>объект недоступен</translation>
    </message>
    <message>
        <source>type unmatched</source>
        <translation>несоответствие типа</translation>
    </message>
    <message>
        <source>scope of access violated</source>
        <translation>нарушена область доступа</translation>
    </message>
    <message>
        <source>data block unavailable</source>
        <translation>блок данных недоступен</translation>
    </message>
    <message>
        <source>long ACTION/GET aborted</source>
        <translation>длинный ACTION/GET прерван</translation>
    </message>
    <message>
        <source>no long ACTION/GET in progress</source>
        <translation>нет выполняемого длинного ACTION/GET</translation>
    </message>
    <message>
        <source>long SET aborted</source>
        <translation>длинный SET прерван</translation>
    </message>
    <message>
        <source>no long SET in progress</source>
        <translation>нет выполняемого длинного SET</translation>
    </message>
    <message>
        <source>data block number invalid</source>
        <translation>неверный номер блока данных</translation>
    </message>
    <message>
        <source>other reason</source>
        <translation>другая причина</translation>
    </message>
    <message>
        <source>bootloader errors shift</source>
        <translation>смещение ошибок загрузчика</translation>
    </message>
    <message>
        <source>invalid data</source>
        <translation>неверные данные</translation>
    </message>
    <message>
        <source>invalid size</source>
        <translation>неверный размер</translation>
    </message>
    <message>
        <source>invalid tag</source>
        <translation>неверный тег</translation>
    </message>
    <message>
        <source>invalid parameter</source>
        <translation>неверный параметр</translation>
    </message>
    <message>
        <source>invalid password</source>
        <translation>неверный пароль</translation>
    </message>
    <message>
        <source>invalid version</source>
        <translation>неверная версия</translation>
    </message>
    <message>
        <source>application context name not supported</source>
        <translation>имя контекста приложения не поддерживается</translation>
    </message>
    <message>
        <source>protocol version not supported</source>
        <translation>версия протокола не поддерживается</translation>
    </message>
    <message>
        <source>invalid ACSE requirements</source>
        <translation>неверные требования ACSE</translation>
    </message>
    <message>
        <source>invalid authentication mechanism name</source>
        <translation>неверное имя механизма аутентификации</translation>
    </message>
    <message>
        <source>invalid authentication failure</source>
        <translation>ошибка аутентификации</translation>
    </message>
    <message>
        <source>invalid user information</source>
        <translation>неверная информация пользователя</translation>
    </message>
    <message>
        <source>invalid size package parameters RF</source>
        <translation>неверный размер пакета параметров RF</translation>
    </message>
    <message>
        <source>invalid ID parameter RF</source>
        <translation>неверный идентификатор параметра RF</translation>
    </message>
    <message>
        <source>invalid value parameter RF</source>
        <translation>неверное значение параметра RF</translation>
    </message>
    <message>
        <source>incorrect packet size</source>
        <translation>некорректный размер пакета</translation>
    </message>
    <message>
        <source>the first byte of the frame must be 0x7E</source>
        <translation>первый байт кадра должен быть 0x7E</translation>
    </message>
    <message>
        <source>the last byte of the frame must be 0x7E</source>
        <translation>последний байт кадра должен быть 0x7E</translation>
    </message>
    <message>
        <source>invalid address field</source>
        <translation>неверное поле адреса</translation>
    </message>
    <message>
        <source>invalid packet header checksum</source>
        <translation>неверная контрольная сумма заголовка пакета</translation>
    </message>
    <message>
        <source>invalid packet checksum</source>
        <translation>неверная контрольная сумма пакета</translation>
    </message>
    <message>
        <source>incorrect packet length</source>
        <translation>некорректная длина пакета</translation>
    </message>
    <message>
        <source>incorrect frame type</source>
        <translation>некорректный тип кадра</translation>
    </message>
    <message>
        <source>method is not supported by the current state</source>
        <translation>метод не поддерживается в текущем состоянии</translation>
    </message>
    <message>
        <source>response timeout expired</source>
        <translation>истекло время ожидания ответа</translation>
    </message>
    <message>
        <source>an incorrect packet type was received</source>
        <translation>получен пакет некорректного типа</translation>
    </message>
    <message>
        <source>incorrect data in the package</source>
        <translation>некорректные данные в пакете</translation>
    </message>
    <message>
        <source>frame of unknown type received</source>
        <translation>получен кадр неизвестного типа</translation>
    </message>
    <message>
        <source>invalid bit P/F</source>
        <translation>неверный бит P/F</translation>
    </message>
    <message>
        <source>incorrect counter of received frames</source>
        <translation>некорректный счётчик принятых кадров</translation>
    </message>
    <message>
        <source>retry number exceeded</source>
        <translation>превышено число повторов</translation>
    </message>
    <message>
        <source>memory out of range</source>
        <translation>выход за пределы памяти</translation>
    </message>
    <message>
        <source>invalid method</source>
        <translation>неверный метод</translation>
    </message>
    <message>
        <source>invalid type</source>
        <translation>неверный тип</translation>
    </message>
    <message>
        <source>invalid direction</source>
        <translation>неверное направление</translation>
    </message>
    <message>
        <source>invalid security mechanism</source>
        <translation>неверный механизм безопасности</translation>
    </message>
    <message>
        <source>HDLC connection is not open</source>
        <translation>HDLC-соединение не открыто</translation>
    </message>
    <message>
        <source>connection not open</source>
        <translation>соединение не открыто</translation>
    </message>
    <message>
        <source>unsupported type</source>
        <translation>неподдерживаемый тип</translation>
    </message>
    <message>
        <source>unsupported method</source>
        <translation>неподдерживаемый метод</translation>
    </message>
    <message>
        <source>unsupported authentication method</source>
        <translation>неподдерживаемый метод аутентификации</translation>
    </message>
    <message>
        <source>unknown exception</source>
        <translation>неизвестное исключение</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>cancel command</source>
        <translation>команда отменена</translation>
    </message>
    <message>
        <source>incorrect encryption key</source>
        <translation>некорректный ключ шифрования</translation>
    </message>
    <message>
        <source>association result error</source>
        <translation>ошибка результата ассоциации</translation>
    </message>
    <message>
        <source>waiting for next block</source>
        <translation>ожидание следующего блока</translation>
    </message>
    <message>
        <source>invalid block</source>
        <translation>неверный блок</translation>
    </message>
    <message>
        <source>method return error</source>
        <translation>метод вернул ошибку</translation>
    </message>
    <message>
        <source>state not selected</source>
        <translation>состояние не выбрано</translation>
    </message>
    <message>
        <source>incorrect method</source>
        <translation>некорректный метод</translation>
    </message>
    <message>
        <source>long GET aborted</source>
        <translation>длинный GET прерван</translation>
    </message>
    <message>
        <source>no long GET in progress</source>
        <translation>нет выполняемого длинного GET</translation>
    </message>
    <message>
        <source>long ACTION aborted</source>
        <translation>длинный ACTION прерван</translation>
    </message>
    <message>
        <source>no long ACTION in progress</source>
        <translation>нет выполняемого длинного ACTION</translation>
    </message>
    <message>
        <source>accesss blocked</source>
        <translation>доступ заблокирован</translation>
    </message>
    <message>
        <source>invalid value</source>
        <translation>неверное значение</translation>
    </message>
</context>
<context>
    <name>DateTimeModel</name>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Месяц</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Столбец %1</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Application name</source>
        <translation>Название приложения</translation>
    </message>
    <message>
        <source>Build number</source>
        <translation>Номер сборки</translation>
    </message>
    <message>
        <source>Build date</source>
        <translation>Дата сборки</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Компания</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Веб-сайт</translation>
    </message>
    <message>
        <source>Legal notice</source>
        <translation>Правовая информация</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>About program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Software version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Сборка</translation>
    </message>
    <message>
        <source>Official website</source>
        <translation>Официальный сайт</translation>
    </message>
</context>
<context>
    <name>DialogAddRegisterActivation</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Класс</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Select an object</source>
        <translation>Выберите объект</translation>
    </message>
</context>
<context>
    <name>DialogApplyDescription</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Dictionary</source>
        <translation>Словарь</translation>
    </message>
    <message>
        <source>Use value of scalars and values ​​for registers</source>
        <translation>Использовать множители и единицы ​​регистров</translation>
    </message>
    <message>
        <source>Enforce names and descriptions</source>
        <translation>Заменить имена и описания</translation>
    </message>
    <message>
        <source>Use typing</source>
        <translation>Использовать типы данных</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogAttributeEdit</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
    <message>
        <source>Access right</source>
        <translation>Право доступа</translation>
    </message>
    <message>
        <source>Data type</source>
        <translation>Тип данных</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Selective access</source>
        <translation>Выборочный доступ</translation>
    </message>
    <message>
        <source>Enum property</source>
        <translation>Свойства перечисления</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Bit mask property</source>
        <translation>Свойства битовой маски</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogCaptureEdit</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Класс</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogClassEdit</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Class ID</source>
        <translation>Номер класса</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogCollection</name>
    <message>
        <source>Collection editor</source>
        <translation>Редактор коллекции</translation>
    </message>
    <message>
        <source>Collection properties</source>
        <translation>Свойства коллекции</translation>
    </message>
    <message>
        <source>Collection name</source>
        <translation>Название коллекции</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Разработчик</translation>
    </message>
    <message>
        <source>Device type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Client address</source>
        <translation>Адрес клиента</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Object properties</source>
        <translation>Свойства объекта</translation>
    </message>
    <message>
        <source>Obis</source>
        <translation>OBIS</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Атрибуты</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Methods</source>
        <translation>Методы</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистр</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Единица измерения</translation>
    </message>
    <message>
        <source>Scalar</source>
        <translation>Множитель</translation>
    </message>
    <message>
        <source>Capture objects</source>
        <translation>Захватываемые объекты</translation>
    </message>
    <message>
        <source>Capture object</source>
        <translation>Захватываемый объект</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>DialogCollectionBuilder</name>
    <message>
        <source>Collection builder</source>
        <translation>Построение коллекции</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogDeviceReport</name>
    <message>
        <source>Device report</source>
        <translation>Отчёт о приборе</translation>
    </message>
    <message>
        <source>Reading profile generic by entry</source>
        <translation>Чтение профилей по записям</translation>
    </message>
    <message>
        <source>All entries</source>
        <translation>Все записи</translation>
    </message>
    <message>
        <source>The number of entries to be read</source>
        <translation>Количество считываемых записей</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>General information</source>
        <translation>Общая информация</translation>
    </message>
    <message>
        <source>Current energy</source>
        <translation>Текущая энергия</translation>
    </message>
    <message>
        <source>Power slices</source>
        <translation>Срезы мощности</translation>
    </message>
    <message>
        <source>Metrological journals</source>
        <translation>Метрологические журналы</translation>
    </message>
    <message>
        <source>Others journals</source>
        <translation>Прочие журналы</translation>
    </message>
    <message>
        <source>Error code: %0. Description: %1</source>
        <translation>Код ошибки: %0. Описание: %1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>&quot;Power slices&quot;, &quot;Metrological journals&quot; and &quot;Others&quot; may take a long time to read.
Do you want to continue?</source>
        <translation>Чтение «Срезов мощности», «Метрологических журналов» и «Прочих» может занять много времени.
Продолжить?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>objects of class id %1 are not read</source>
        <translation>объекты класса %1 не считываются</translation>
    </message>
    <message>
        <source>the request was not sent</source>
        <translation>запрос не отправлен</translation>
    </message>
    <message>
        <source>the answer could not be read</source>
        <translation>ответ не удалось разобрать</translation>
    </message>
    <message>
        <source>Object: %0 attribute: %1 error: %2
</source>
        <translation>Объект: %0 атрибут: %1 ошибка: %2
</translation>
    </message>
    <message>
        <source>Errors occurred while exchanging data with the metering device<byte value="xd"/><byte value="xd"/>
</source>
        <translation>При обмене данными с прибором учёта возникли ошибки<byte value="xd"/><byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Reading error:<byte value="xd"/>
    • </source>
        <translation>Ошибка чтения:<byte value="xd"/>
    • </translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Прочие</translation>
    </message>
    <message>
        <source>&quot;%1&quot; may take a long time to read.
Do you want to continue?</source>
        <translation>Чтение раздела «%1» может занять много времени.
Продолжить?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and &quot;%2&quot; may take a long time to read.
Do you want to continue?</source>
        <translation>Чтение разделов «%1» и «%2» может занять много времени.
Продолжить?</translation>
    </message>
    <message>
        <source>%1: not read</source>
        <translation>%1: данные не прочитаны</translation>
    </message>
    <message>
        <source>Not read: %1</source>
        <translation>Не прочитано: %1</translation>
    </message>
    <message>
        <source>The records were not read.</source>
        <translation>Записи не прочитаны.</translation>
    </message>
    <message>
        <source>%1: entries %2 to %3 not read</source>
        <translation>%1: записи с %2 по %3 не прочитаны</translation>
    </message>
    <message>
        <source>The connection to the meter was lost: the report is incomplete.</source>
        <translation>Связь с прибором учёта потеряна: отчёт неполный.</translation>
    </message>
    <message>
        <source>The report is incomplete.</source>
        <translation>Отчёт неполный.</translation>
    </message>
    <message>
        <source>Not read:</source>
        <translation>Не прочитано:</translation>
    </message>
    <message>
        <source>Save what was read?</source>
        <translation>Сохранить прочитанное?</translation>
    </message>
</context>
<context>
    <name>DialogDictionariesObject</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DialogFirmwareAuthentification</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogMaskRegisterActivation</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Mask name</source>
        <translation>Имя маски</translation>
    </message>
    <message>
        <source>Select index list:</source>
        <translation>Выберите список индексов:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Add mask</source>
        <translation>Добавить маску</translation>
    </message>
    <message>
        <source>Enter the mask name</source>
        <translation>Введите имя маски</translation>
    </message>
    <message>
        <source>Select index list</source>
        <translation>Выберите список индексов</translation>
    </message>
</context>
<context>
    <name>DialogMethodEdit</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Method ID</source>
        <translation>Номер метода</translation>
    </message>
    <message>
        <source>Access right</source>
        <translation>Право доступа</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>DialogObjectEdit</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Obis</source>
        <translation>OBIS</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
</context>
<context>
    <name>DialogSettings</name>
    <message>
        <source>Tab name</source>
        <translation>Название вкладки</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Восстановить по умолчанию</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Settings - </source>
        <translation>Настройки - </translation>
    </message>
    <message>
        <source>Some elements will only be changed after restarting the application.</source>
        <translation>Некоторые элементы будут изменены только после перезапуска приложения.</translation>
    </message>
    <message>
        <source>Settings have been saved</source>
        <translation>Настройки сохранены</translation>
    </message>
    <message>
        <source>Settings have not been saved: &quot;settings.ini&quot; cannot be written.</source>
        <translation>Настройки не сохранены: не удаётся записать «settings.ini».</translation>
    </message>
</context>
<context>
    <name>Dictionary</name>
    <message>
        <source>No access</source>
        <translation>Нет доступа</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Только чтение</translation>
    </message>
    <message>
        <source>Write only</source>
        <translation>Только запись</translation>
    </message>
    <message>
        <source>Read and write</source>
        <translation>Чтение и запись</translation>
    </message>
    <message>
        <source>Authenticated read</source>
        <translation>Чтение с аутентификацией</translation>
    </message>
    <message>
        <source>Authenticated write</source>
        <translation>Запись с аутентификацией</translation>
    </message>
    <message>
        <source>Authenticated read and write</source>
        <translation>Чтение и запись с аутентификацией</translation>
    </message>
    <message>
        <source>Have access</source>
        <translation>Есть доступ</translation>
    </message>
    <message>
        <source>Authenticated access</source>
        <translation>Доступ с аутентификацией</translation>
    </message>
    <message>
        <source>Secret access</source>
        <translation>Секретный доступ</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogAttributeEdit</name>
    <message>
        <source>The selective access selector %0 is out of range: a selector is a number from 0 to 255.</source>
        <translation>Селектор выборочного доступа %0 вне допустимого диапазона: селектор — число от 0 до 255.</translation>
    </message>
    <message>
        <source>This attribute is already contained in the object </source>
        <translation>Этот атрибут уже есть в объекте </translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogCaptureEdit</name>
    <message>
        <source>The dictionary can&apos;t be empty!</source>
        <translation>Словарь не может быть пустым!</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogClassEdit</name>
    <message>
        <source>A class with the specified number already exists in the dictionary!</source>
        <translation>Класс с указанным номером уже есть в словаре!</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogCollection</name>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Add class</source>
        <translation>Добавить класс</translation>
    </message>
    <message>
        <source>Remove class</source>
        <translation>Удалить класс</translation>
    </message>
    <message>
        <source>Add object</source>
        <translation>Добавить объект</translation>
    </message>
    <message>
        <source>Remove object</source>
        <translation>Удалить объект</translation>
    </message>
    <message>
        <source>Use data from another dictionary</source>
        <translation>Использовать данные другого справочника</translation>
    </message>
    <message>
        <source>Collection name required</source>
        <translation>Требуется название коллекции</translation>
    </message>
    <message>
        <source>Collection with the specified parameters already exists</source>
        <translation>Коллекция с указанными параметрами уже существует</translation>
    </message>
    <message>
        <source>The collection &quot;%0&quot; in the file &quot;%1&quot; already has this name. Enter another name and save again.</source>
        <translation>Коллекция «%0» в файле «%1» уже носит это имя. Введите другое имя и сохраните снова.</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogCollectionBuilder</name>
    <message>
        <source>Gathering a collection of objects</source>
        <translation>Сбор коллекции объектов</translation>
    </message>
    <message>
        <source>Failed to build collection.<byte value="xd"/>
An error occurred while parsing attribute: %0 at object: %1</source>
        <translation>Не удалось построить коллекцию.<byte value="xd"/>
Ошибка разбора атрибута: %0 объекта: %1</translation>
    </message>
    <message>
        <source>Failed to build collection.<byte value="xd"/>
An error occurred while reading attribute: %0 at object: %1 [error: %2]</source>
        <translation>Не удалось построить коллекцию.<byte value="xd"/>
Ошибка чтения атрибута: %0 объекта: %1 [ошибка: %2]</translation>
    </message>
    <message>
        <source>Failed to build collection.<byte value="xd"/>
An error occurred: %0 while reading an object: %1</source>
        <translation>Не удалось построить коллекцию.<byte value="xd"/>
Ошибка: %0 при чтении объекта: %1</translation>
    </message>
    <message>
        <source>Failed to build collection.<byte value="xd"/>
The request for attribute: %0 at object: %1 was not sent: the connection to the meter is not open</source>
        <translation>Не удалось построить коллекцию.<byte value="xd"/>
Запрос атрибута: %0 объекта: %1 не отправлен: соединение со счётчиком не открыто</translation>
    </message>
    <message>
        <source>Failed to build collection.<byte value="xd"/>
The request for attribute: %0 at object: %1 was cancelled</source>
        <translation>Не удалось построить коллекцию.<byte value="xd"/>
Запрос атрибута: %0 объекта: %1 отменён</translation>
    </message>
    <message>
        <source>%0 (client %1)</source>
        <translation>%0 (клиент %1)</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogDictionariesObject</name>
    <message>
        <source>Collection name</source>
        <translation>Название коллекции</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>The collection could not be saved to the file &quot;%0&quot;. The file is unchanged; your edits are kept in the editor.</source>
        <translation>Не удалось сохранить коллекцию в файл &quot;%0&quot;. Файл не изменён; ваши правки сохранены в редакторе.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the dictionary?</source>
        <translation>Вы уверены, что хотите удалить справочник?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The collection could not be deleted from the file &quot;%0&quot;; it stays listed.</source>
        <translation>Не удалось удалить коллекцию из файла &quot;%0&quot;; она остаётся в списке.</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogMethodEdit</name>
    <message>
        <source>This method is already contained in the object %0</source>
        <translation>Этот метод уже есть в объекте %0</translation>
    </message>
</context>
<context>
    <name>Dictionary::DialogObjectEdit</name>
    <message>
        <source>The object with the specified name already exists!</source>
        <translation>Объект с указанным именем уже существует!</translation>
    </message>
    <message>
        <source>Entered incorrect OBIS code value!</source>
        <translation>Введён неверный код OBIS!</translation>
    </message>
</context>
<context>
    <name>Dictionary::DictionaryBitMaskEditModel</name>
    <message>
        <source>№ of bit</source>
        <translation>№ бита</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>№ of bit %1</source>
        <translation>№ бита %1</translation>
    </message>
</context>
<context>
    <name>Dictionary::DictionaryClasses</name>
    <message>
        <source>Data. Data storage</source>
        <translation>Данные. Хранение данных</translation>
    </message>
    <message>
        <source>Register. Data storage</source>
        <translation>Регистр. Хранение данных</translation>
    </message>
    <message>
        <source>Extended register. Data storage</source>
        <translation>Расширенный регистр. Хранение данных</translation>
    </message>
    <message>
        <source>Demand register. Data storage</source>
        <translation>Регистр мощности. Хранение данных</translation>
    </message>
    <message>
        <source>Register activation. Data storage</source>
        <translation>Активация регистров. Хранение данных</translation>
    </message>
    <message>
        <source>Profile generic. Data storage</source>
        <translation>Профиль. Хранение данных</translation>
    </message>
    <message>
        <source>Clock. Tariffing and recording of events</source>
        <translation>Часы. Тарификация и регистрация событий</translation>
    </message>
    <message>
        <source>Script table. Tariffing and recording of events</source>
        <translation>Таблица скриптов. Тарификация и регистрация событий</translation>
    </message>
    <message>
        <source>Schedule. Tariffing and recording of events</source>
        <translation>Расписание. Тарификация и регистрация событий</translation>
    </message>
    <message>
        <source>Special days table. Tariffing and recording of events</source>
        <translation>Таблица особых дней. Тарификация и регистрация событий</translation>
    </message>
    <message>
        <source>Association SN. Data access control</source>
        <translation>Ассоциация SN. Управление доступом к данным</translation>
    </message>
    <message>
        <source>Association LN. Data access control</source>
        <translation>Ассоциация LN. Управление доступом к данным</translation>
    </message>
    <message>
        <source>SAP Assignment. Data access control</source>
        <translation>Назначение SAP. Управление доступом к данным</translation>
    </message>
    <message>
        <source>Image transfer. Firmware update</source>
        <translation>Передача образа. Обновление прошивки</translation>
    </message>
    <message>
        <source>Local port setup. Interface</source>
        <translation>Настройка локального порта. Интерфейс</translation>
    </message>
    <message>
        <source>Activity calendar. Tariffication</source>
        <translation>Календарь активности. Тарификация</translation>
    </message>
    <message>
        <source>Register monitor. Control</source>
        <translation>Монитор регистров. Управление</translation>
    </message>
    <message>
        <source>Single action schedule. Recording events</source>
        <translation>Расписание однократных действий. Регистрация событий</translation>
    </message>
    <message>
        <source>HDLC setup. Interface</source>
        <translation>Настройка HDLC. Интерфейс</translation>
    </message>
    <message>
        <source>Push setup. Interface</source>
        <translation>Настройка push. Интерфейс</translation>
    </message>
    <message>
        <source>TCP-UDP setup. Interface</source>
        <translation>Настройка TCP-UDP. Интерфейс</translation>
    </message>
    <message>
        <source>GPRS modem setup. Interface</source>
        <translation>Настройка GPRS-модема. Интерфейс</translation>
    </message>
    <message>
        <source>GSM diagnostic. Interface</source>
        <translation>Диагностика GSM. Интерфейс</translation>
    </message>
    <message>
        <source>Security setup. Access control</source>
        <translation>Настройка безопасности. Управление доступом</translation>
    </message>
    <message>
        <source>Disconnect control. Disconnecting a subscriber</source>
        <translation>Управление отключением. Отключение абонента</translation>
    </message>
    <message>
        <source>Limiter. Disconnecting a subscriber</source>
        <translation>Ограничитель. Отключение абонента</translation>
    </message>
    <message>
        <source>Extended GSM settings. Interface</source>
        <translation>Расширенные настройки GSM. Интерфейс</translation>
    </message>
    <message>
        <source>Calibration factors</source>
        <translation>Калибровочные коэффициенты</translation>
    </message>
    <message>
        <source>LCD settings</source>
        <translation>Настройки ЖКИ</translation>
    </message>
    <message>
        <source>IPv4 setup</source>
        <translation>Настройка IPv4</translation>
    </message>
    <message>
        <source>Quarn Modem Setup</source>
        <translation>Настройка модема Кварн</translation>
    </message>
</context>
<context>
    <name>Dictionary::DictionaryEnumEditModel</name>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Value %0</source>
        <translation>Значение %0</translation>
    </message>
</context>
<context>
    <name>Dictionary::DictionaryUnit</name>
    <message>
        <source>h</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Rub</source>
        <translation>руб</translation>
    </message>
    <message>
        <source>m</source>
        <translation>м</translation>
    </message>
    <message>
        <source>m/s</source>
        <translation>м/с</translation>
    </message>
    <message>
        <source>m³</source>
        <translation>м³</translation>
    </message>
    <message>
        <source>J</source>
        <translation>Дж</translation>
    </message>
    <message>
        <source>J/h</source>
        <translation>Дж/ч</translation>
    </message>
    <message>
        <source>W</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>VA</source>
        <translation>В·А</translation>
    </message>
    <message>
        <source>Var</source>
        <translation>вар</translation>
    </message>
    <message>
        <source>W·h</source>
        <translation>Вт·ч</translation>
    </message>
    <message>
        <source>Var·h</source>
        <translation>вар·ч</translation>
    </message>
    <message>
        <source>A</source>
        <translation>А</translation>
    </message>
    <message>
        <source>V</source>
        <translation>В</translation>
    </message>
    <message>
        <source>T</source>
        <translation>Тл</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>1/W∙h</source>
        <translation>1/Вт∙ч</translation>
    </message>
    <message>
        <source>V²·h</source>
        <translation>В²·ч</translation>
    </message>
    <message>
        <source>A²·h</source>
        <translation>А²·ч</translation>
    </message>
    <message>
        <source>kW</source>
        <translation>кВт</translation>
    </message>
    <message>
        <source>kW·h</source>
        <translation>кВт·ч</translation>
    </message>
    <message>
        <source>kVar</source>
        <translation>квар</translation>
    </message>
    <message>
        <source>kVar·h</source>
        <translation>квар·ч</translation>
    </message>
</context>
<context>
    <name>Dictionary::ModelDictionaryAttributes</name>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Access right</source>
        <translation>Право доступа</translation>
    </message>
    <message>
        <source>Data type</source>
        <translation>Тип данных</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>No access</source>
        <translation>Нет доступа</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Только чтение</translation>
    </message>
    <message>
        <source>Write only</source>
        <translation>Только запись</translation>
    </message>
    <message>
        <source>Read and write</source>
        <translation>Чтение и запись</translation>
    </message>
    <message>
        <source>Authenticated read</source>
        <translation>Чтение с аутентификацией</translation>
    </message>
    <message>
        <source>Authenticated write</source>
        <translation>Запись с аутентификацией</translation>
    </message>
    <message>
        <source>Authenticated read and write</source>
        <translation>Чтение и запись с аутентификацией</translation>
    </message>
</context>
<context>
    <name>Dictionary::ModelDictionaryCaptureObjects</name>
    <message>
        <source>Class</source>
        <translation>Класс</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
</context>
<context>
    <name>Dictionary::ModelDictionaryMethods</name>
    <message>
        <source>№</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Access right</source>
        <translation>Право доступа</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>No access</source>
        <translation>Нет доступа</translation>
    </message>
    <message>
        <source>Have access</source>
        <translation>Есть доступ</translation>
    </message>
    <message>
        <source>Authenticated access</source>
        <translation>Доступ с аутентификацией</translation>
    </message>
    <message>
        <source>Secret access</source>
        <translation>Секретный доступ</translation>
    </message>
</context>
<context>
    <name>Dictionary::ModelDictionaryObject</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
</context>
<context>
    <name>DisconnectControlModeModel</name>
    <message>
        <source>Disabling the load</source>
        <translation>Отключение нагрузки</translation>
    </message>
    <message>
        <source>Load connection</source>
        <translation>Подключение нагрузки</translation>
    </message>
    <message>
        <source>Remote at the operator&apos;s command</source>
        <translation>Удаленное по команде оператора</translation>
    </message>
    <message>
        <source>Manual using the buttons on the device or terminal</source>
        <translation>Ручное с использованием кнопок на приборе или терминале</translation>
    </message>
    <message>
        <source>Local on triggering of limiters</source>
        <translation>Локальное по срабатыванию ограничителей</translation>
    </message>
    <message>
        <source>Remote at the operator&apos;s command without confirmation by the button on the device</source>
        <translation>Удаленное по команде оператора без подтверждения кнопкой на приборе</translation>
    </message>
    <message>
        <source>Remote only with subsequent confirmation by a button on the device</source>
        <translation>Удаленное только с последующим подтверждением кнопкой на приборе</translation>
    </message>
    <message>
        <source>Manual using the buttons on the device or terminal (provided that switching is allowed)</source>
        <translation>Ручное с использованием кнопок на приборе или терминале
(при условии, что разрешено включение)</translation>
    </message>
    <message>
        <source>Local when the limiter parameters return to normal (provided that activation is allowed)</source>
        <translation>Локальное при возвращении параметров ограничителя в норму
(при условии, что разрешено включение)</translation>
    </message>
    <message>
        <source>b and c</source>
        <translation>b и c</translation>
    </message>
    <message>
        <source>f</source>
        <translation>f</translation>
    </message>
    <message>
        <source>g or m</source>
        <translation>g или m</translation>
    </message>
    <message>
        <source>a</source>
        <translation>a</translation>
    </message>
    <message>
        <source>d</source>
        <translation>d</translation>
    </message>
    <message>
        <source>e</source>
        <translation>e</translation>
    </message>
    <message>
        <source>h or k</source>
        <translation>h или k</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Разрешено</translation>
    </message>
    <message>
        <source>Prohibited</source>
        <translation>Запрещено</translation>
    </message>
</context>
<context>
    <name>DlmsActivityCalendar</name>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>expected octet string type</source>
        <translation>ожидался тип octet string</translation>
    </message>
    <message>
        <source>expected dateTime type</source>
        <translation>ожидался тип dateTime</translation>
    </message>
    <message>
        <source>expected unsigned type</source>
        <translation>ожидался тип unsigned</translation>
    </message>
    <message>
        <source>expected time type</source>
        <translation>ожидался тип time</translation>
    </message>
    <message>
        <source>expected obis type</source>
        <translation>ожидался OBIS-код</translation>
    </message>
    <message>
        <source>expected long unsigned type</source>
        <translation>ожидался тип long unsigned</translation>
    </message>
</context>
<context>
    <name>DlmsApp::Core</name>
    <message>
        <source>Connection established</source>
        <translation>Соединение установлено</translation>
    </message>
</context>
<context>
    <name>DlmsCalibration</name>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>expected number type</source>
        <translation>ожидалось число</translation>
    </message>
</context>
<context>
    <name>DlmsClock</name>
    <message>
        <source>expected dateTime type</source>
        <translation>ожидался тип dateTime</translation>
    </message>
    <message>
        <source>expected long type</source>
        <translation>ожидался тип long</translation>
    </message>
    <message>
        <source>expected unsigned type</source>
        <translation>ожидался тип unsigned</translation>
    </message>
    <message>
        <source>expected integer type</source>
        <translation>ожидался тип integer</translation>
    </message>
    <message>
        <source>expected boolean type</source>
        <translation>ожидался тип boolean</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
</context>
<context>
    <name>DlmsDisconnectControl</name>
    <message>
        <source>expected boolean type</source>
        <translation>ожидался тип boolean</translation>
    </message>
    <message>
        <source>expected enumeration type</source>
        <translation>ожидался тип enumeration</translation>
    </message>
</context>
<context>
    <name>DlmsExtendedGSMSettings</name>
    <message>
        <source>expected number type</source>
        <translation>ожидался числовой тип</translation>
    </message>
    <message>
        <source>expected string type</source>
        <translation>ожидался тип visible-string</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
    <message>
        <source>unexpected attribute %1</source>
        <translation>неожиданный атрибут %1</translation>
    </message>
</context>
<context>
    <name>DlmsGPRSModemSetup</name>
    <message>
        <source>expected octet-string type</source>
        <translation>ожидался тип octet-string</translation>
    </message>
    <message>
        <source>expected integer type</source>
        <translation>ожидался тип integer</translation>
    </message>
</context>
<context>
    <name>DlmsGSMDiagnostic</name>
    <message>
        <source>The number of elements does not meet expectations. We expect %0.</source>
        <translation>Число элементов не соответствует ожидаемому: ожидается %0.</translation>
    </message>
    <message>
        <source>expected string type</source>
        <translation>ожидался тип string</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
    <message>
        <source>expected structure type</source>
        <translation>ожидался тип structure</translation>
    </message>
    <message>
        <source>expected dateTime type</source>
        <translation>ожидался тип dateTime</translation>
    </message>
</context>
<context>
    <name>DlmsHDLCSetup</name>
    <message>
        <source>expected enumeration type</source>
        <translation>ожидался тип enumeration</translation>
    </message>
    <message>
        <source>expected unsigned type</source>
        <translation>ожидался тип unsigned</translation>
    </message>
    <message>
        <source>expected long unsigned type</source>
        <translation>ожидался тип long unsigned</translation>
    </message>
</context>
<context>
    <name>DlmsImageTransfer</name>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидается структура из %0 элементов</translation>
    </message>
    <message>
        <source>attribute %0 is of the wrong type</source>
        <translation>атрибут %0 неверного типа</translation>
    </message>
    <message>
        <source>expected double long usigned type</source>
        <translation>ожидается тип double-long-unsigned</translation>
    </message>
    <message>
        <source>expected bit string type</source>
        <translation>ожидается тип bit-string</translation>
    </message>
    <message>
        <source>expected boolean type</source>
        <translation>ожидается логический тип</translation>
    </message>
    <message>
        <source>expected enumeration type</source>
        <translation>ожидается тип перечисления</translation>
    </message>
</context>
<context>
    <name>DlmsLcdSetting</name>
    <message>
        <source>expected number type</source>
        <translation>ожидалось число</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
</context>
<context>
    <name>DlmsLimiter</name>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>expected long unsigned type</source>
        <translation>ожидался тип long unsigned</translation>
    </message>
    <message>
        <source>expected obis type</source>
        <translation>ожидался OBIS-код</translation>
    </message>
    <message>
        <source>expected integer type</source>
        <translation>ожидался тип integer</translation>
    </message>
    <message>
        <source>expected number type</source>
        <translation>ожидалось число</translation>
    </message>
    <message>
        <source>expected double long unsigned type</source>
        <translation>ожидался тип double long unsigned</translation>
    </message>
    <message>
        <source>expected boolean type</source>
        <translation>ожидался тип boolean</translation>
    </message>
</context>
<context>
    <name>DlmsLocalPortSetup</name>
    <message>
        <source>expected enumeration type</source>
        <translation>ожидался тип enumeration</translation>
    </message>
    <message>
        <source>expected octet string type</source>
        <translation>ожидался тип octet string</translation>
    </message>
</context>
<context>
    <name>DlmsProfileGeneric</name>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>attribute %0 is of the wrong type</source>
        <translation>элемент %0 неверного типа</translation>
    </message>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>expected number type</source>
        <translation>ожидалось число</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
</context>
<context>
    <name>DlmsPushSetup</name>
    <message>
        <source>Attribute %1: the number does not fit the type the meter sent; not written.</source>
        <translation>Атрибут %1: число не помещается в тип, присланный счётчиком; не записано.</translation>
    </message>
    <message>
        <source>The repetition delay does not fit the types the meter sent; not written.</source>
        <translation>Задержка повторения не помещается в типы, присланные счётчиком; не записано.</translation>
    </message>
    <message>
        <source>The number of elements does not meet expectations. We expect %1, but %2 provided.</source>
        <translation>Число элементов не соответствует ожидаемому: ожидается %1, получено %2.</translation>
    </message>
    <message>
        <source>expected type array</source>
        <translation>ожидается массив</translation>
    </message>
    <message>
        <source>expected type structure</source>
        <translation>ожидается структура</translation>
    </message>
    <message>
        <source>expected struct type</source>
        <translation>ожидается структура</translation>
    </message>
    <message>
        <source>expected number type</source>
        <translation>ожидается число</translation>
    </message>
    <message>
        <source>expected struct or number type</source>
        <translation>ожидается структура или число</translation>
    </message>
    <message>
        <source>expected octet string type</source>
        <translation>ожидается тип octet-string</translation>
    </message>
    <message>
        <source>expected array type</source>
        <translation>ожидается массив</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидается перечисление</translation>
    </message>
    <message>
        <source>expected date-time type</source>
        <translation>ожидается дата и время</translation>
    </message>
</context>
<context>
    <name>DlmsQuarnIPv4Setup</name>
    <message>
        <source>The number of elements does not meet expectations. We expect %0.</source>
        <translation>Число элементов не соответствует ожидаемому. Ожидается %0.</translation>
    </message>
    <message>
        <source>expected number type</source>
        <translation>ожидался числовой тип</translation>
    </message>
    <message>
        <source>expected string type</source>
        <translation>ожидался тип visible-string</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
    <message>
        <source>expected boolean type</source>
        <translation>ожидался тип boolean</translation>
    </message>
    <message>
        <source>expected structure type</source>
        <translation>ожидался тип structure</translation>
    </message>
</context>
<context>
    <name>DlmsQuarnModemSetup</name>
    <message>
        <source>The number of elements does not meet expectations. We expect %0.</source>
        <translation>Число элементов не соответствует ожидаемому. Ожидается %0.</translation>
    </message>
    <message>
        <source>expected number type</source>
        <translation>ожидался числовой тип</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
    <message>
        <source>expected boolean type</source>
        <translation>ожидался тип boolean</translation>
    </message>
    <message>
        <source>expected string type</source>
        <translation>ожидался тип visible-string</translation>
    </message>
    <message>
        <source>expected structure type</source>
        <translation>ожидался тип structure</translation>
    </message>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>unexpected attribute %1</source>
        <translation>неожиданный атрибут %1</translation>
    </message>
</context>
<context>
    <name>DlmsRegister</name>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>attribute %0 is of the wrong type</source>
        <translation>элемент %0 неверного типа</translation>
    </message>
    <message>
        <source>scaler %0 is outside -128..127</source>
        <translation>множитель %0 вне диапазона -128..127</translation>
    </message>
</context>
<context>
    <name>DlmsRegisterActivation</name>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>expected long unsigned type</source>
        <translation>ожидался тип long unsigned</translation>
    </message>
    <message>
        <source>expected obis type</source>
        <translation>ожидался OBIS-код</translation>
    </message>
    <message>
        <source>expected octet string type</source>
        <translation>ожидался тип octet string</translation>
    </message>
    <message>
        <source>expected unsigned type</source>
        <translation>ожидался тип unsigned</translation>
    </message>
</context>
<context>
    <name>DlmsScriptTable</name>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>expected long unsigned type</source>
        <translation>ожидался тип long unsigned</translation>
    </message>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>expected enumeration type</source>
        <translation>ожидался тип enumeration</translation>
    </message>
    <message>
        <source>expected obis type</source>
        <translation>ожидался OBIS-код</translation>
    </message>
    <message>
        <source>expected integer type</source>
        <translation>ожидался тип integer</translation>
    </message>
</context>
<context>
    <name>DlmsSingleActionSchedule</name>
    <message>
        <source>The number of elements does not meet expectations. We expect %1, but %2 provided</source>
        <translation>Число элементов не соответствует ожидаемому: ожидалось %1, получено %2</translation>
    </message>
    <message>
        <source>expected structure type</source>
        <translation>ожидался тип structure</translation>
    </message>
    <message>
        <source>expected enum type</source>
        <translation>ожидался тип enum</translation>
    </message>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>unexpected attribute %1</source>
        <translation>неожиданный атрибут %1</translation>
    </message>
</context>
<context>
    <name>DlmsSpecialDaysTable</name>
    <message>
        <source>expected array type</source>
        <translation>ожидался тип array</translation>
    </message>
    <message>
        <source>structure of %0 elements expected</source>
        <translation>ожидалась структура из %0 элементов</translation>
    </message>
    <message>
        <source>expected long unsigned type</source>
        <translation>ожидался тип long unsigned</translation>
    </message>
    <message>
        <source>expected Date type</source>
        <translation>ожидался тип date</translation>
    </message>
    <message>
        <source>expected unsigned type</source>
        <translation>ожидался тип unsigned</translation>
    </message>
</context>
<context>
    <name>EditedFields</name>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>Поле «%1» пусто.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not complete or not valid.</source>
        <translation>Поле «%1» заполнено не полностью или неверно.</translation>
    </message>
    <message>
        <source>It must hold %1. Nothing was written.</source>
        <translation>Оно должно содержать %1. Ничего не записано.</translation>
    </message>
    <message>
        <source>four numbers from 0 to 255 separated by dots</source>
        <translation>четыре числа от 0 до 255, разделённые точками</translation>
    </message>
    <message>
        <source>%1: not read; read it from the meter first.</source>
        <translation>%1: данные не прочитаны; сначала прочитайте их из счётчика.</translation>
    </message>
    <message>
        <source>%1: not sent, as a part before it was not written.</source>
        <translation>%1: ничего не отправлено, так как предыдущая часть не записана.</translation>
    </message>
    <message>
        <source>The meter holds %1, which this field cannot show.</source>
        <translation>Счётчик хранит %1, это поле не может это показать.</translation>
    </message>
    <message>
        <source>The meter&apos;s value has no bit for this box.</source>
        <translation>В значении счётчика нет бита для этого флажка.</translation>
    </message>
    <message>
        <source>%1: not sent by this Write; it goes to the meter with %2.</source>
        <extracomment>%2 is a phrase of its own, as &quot;the time&quot;; its translation carries the preposition.</extracomment>
        <translation>%1: этой записью ничего не отправлено; данные записываются в счётчик вместе %2.</translation>
    </message>
    <message>
        <source>%1: only part of it was entered and the rest was not read; enter all of it or read it from the meter first.</source>
        <translation>%1: введена только часть, а остальное не прочитано; введите всё или сначала прочитайте из счётчика.</translation>
    </message>
    <message>
        <source>%1: not sent, as &quot;%2&quot; holds no value read, imported or entered.</source>
        <translation>%1: ничего не отправлено, так как в поле «%2» нет значения — ни прочитанного, ни импортированного, ни введённого.</translation>
    </message>
    <message>
        <source>%1: not sent, as it must hold %2.</source>
        <translation>%1: ничего не отправлено, так как поле должно содержать %2.</translation>
    </message>
    <message>
        <source>a number the meter&apos;s floating-point type holds</source>
        <translation>число, которое вмещает тип с плавающей точкой счётчика</translation>
    </message>
    <message>
        <source>a number from %1 to %2</source>
        <translation>число от %1 до %2</translation>
    </message>
    <message>
        <source>a multiple of %1</source>
        <translation>число, кратное %1</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>число</translation>
    </message>
    <message>
        <source>a secret of %1 bytes that are no text</source>
        <translation>секрет длиной %1 байт, не являющийся текстом</translation>
    </message>
    <message>
        <source>the bytes %1</source>
        <translation>байты %1</translation>
    </message>
    <message>
        <source>%1: not sent, as its request was cancelled.</source>
        <translation>%1: ничего не отправлено, так как запрос был отменён.</translation>
    </message>
    <message>
        <source>%1: not sent, as the change was not confirmed.</source>
        <translation>%1: не отправлено, так как изменение не подтверждено.</translation>
    </message>
    <message>
        <source>printable ASCII characters only</source>
        <translation>только печатные символы ASCII</translation>
    </message>
    <message>
        <source>text without control characters</source>
        <translation>текст без управляющих символов</translation>
    </message>
</context>
<context>
    <name>EditorActivityCalendar</name>
    <message>
        <source>A table of this calendar is read-only: a file cannot replace the tables.</source>
        <translation>Таблица этого календаря доступна только для чтения: файл не может заменить таблицы.</translation>
    </message>
    <message>
        <source>Failed to load json file: &quot;%1&quot; is not a text.</source>
        <translation>Не удалось загрузить файл JSON: «%1» не текст.</translation>
    </message>
    <message>
        <source>Activity calendar</source>
        <translation>Календарь активности</translation>
    </message>
    <message>
        <source>Activity calendar type</source>
        <translation>Тип календаря активности</translation>
    </message>
    <message>
        <source>Calendar name</source>
        <translation>Название календаря</translation>
    </message>
    <message>
        <source>Activation date</source>
        <translation>Дата активации</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Day profile</source>
        <translation>Суточный профиль</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Add day</source>
        <translation>Добавить день</translation>
    </message>
    <message>
        <source>Add shedule</source>
        <translation>Добавить расписание</translation>
    </message>
    <message>
        <source>Week profile</source>
        <translation>Недельный профиль</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Season profile</source>
        <translation>Сезонный профиль</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Activate passive calendar</source>
        <translation>Активировать пассивный</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Считать</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активный</translation>
    </message>
    <message>
        <source>Passive</source>
        <translation>Пассивный</translation>
    </message>
    <message>
        <source>Tariff schedule</source>
        <translation>Тарифное расписание</translation>
    </message>
    <message>
        <source>Incorrect data entered in:</source>
        <translation>Введены некорректные данные в:</translation>
    </message>
    <message>
        <source>- Day profile</source>
        <translation>- Суточный профиль</translation>
    </message>
    <message>
        <source>- Week profile</source>
        <translation>- Недельный профиль</translation>
    </message>
    <message>
        <source>- Season profile</source>
        <translation>- Сезонный профиль</translation>
    </message>
    <message>
        <source>calendar name</source>
        <translation>название календаря</translation>
    </message>
    <message>
        <source>day profile table</source>
        <translation>таблица суточных профилей</translation>
    </message>
    <message>
        <source>week profile table</source>
        <translation>таблица недельных профилей</translation>
    </message>
    <message>
        <source>season profile</source>
        <translation>сезонный профиль</translation>
    </message>
    <message>
        <source>You are trying to record an empty calendar
Do you want to continue?</source>
        <translation>Вы пытаетесь записать пустой календарь
Продолжить?</translation>
    </message>
    <message>
        <source>Fill in the daily profile table</source>
        <translation>Заполните таблицу суточных профилей</translation>
    </message>
    <message>
        <source>Fill in the weekly profile table</source>
        <translation>Заполните таблицу недельных профилей</translation>
    </message>
    <message>
        <source>Fill in the seasonal profile table</source>
        <translation>Заполните таблицу сезонных профилей</translation>
    </message>
    <message>
        <source>Failed to open file for writing</source>
        <translation>Не удалось открыть файл для записи</translation>
    </message>
    <message>
        <source>Failed to write file</source>
        <translation>Не удалось записать файл</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Не удалось открыть файл</translation>
    </message>
    <message>
        <source>Failed to load json file</source>
        <translation>Не удалось загрузить файл json</translation>
    </message>
    <message>
        <source>The activation time is written with its own &quot;Write&quot; button.</source>
        <translation>Время активации записывается своей кнопкой «Записать».</translation>
    </message>
    <message>
        <source>The tariff schedule was not written completely.</source>
        <translation>Тарифное расписание записано не полностью.</translation>
    </message>
    <message>
        <source>The %1 calendar has changes not written to the meter: %2.
Showing the other calendar drops them. Show it?</source>
        <translation>Календарь «%1» содержит изменения, не записанные в счётчик: %2.
При переходе к другому календарю они будут потеряны. Перейти?</translation>
    </message>
    <message>
        <source>activation time</source>
        <translation>время активации</translation>
    </message>
    <message>
        <source>the name and the tables of this calendar are read-only.</source>
        <translation>имя и таблицы этого календаря доступны только для чтения.</translation>
    </message>
</context>
<context>
    <name>EditorAssociationLN</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Objects</source>
        <translation>Объекты</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Атрибуты</translation>
    </message>
    <message>
        <source>Methods</source>
        <translation>Методы</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Associated partners id</source>
        <translation>Идентификаторы партнёров ассоциации</translation>
    </message>
    <message>
        <source>Client address</source>
        <translation>Адрес клиента</translation>
    </message>
    <message>
        <source>Server address</source>
        <translation>Адрес сервера</translation>
    </message>
    <message>
        <source>xDLMS context info</source>
        <translation>Контекст xDLMS</translation>
    </message>
    <message>
        <source>Conformance</source>
        <translation>Согласованные службы</translation>
    </message>
    <message>
        <source>Max receive pdu size</source>
        <translation>Макс. размер принимаемого PDU</translation>
    </message>
    <message>
        <source>Max send pdu size</source>
        <translation>Макс. размер передаваемого PDU</translation>
    </message>
    <message>
        <source>DLMS version</source>
        <translation>Версия DLMS</translation>
    </message>
    <message>
        <source>Quality of service</source>
        <translation>Качество обслуживания</translation>
    </message>
    <message>
        <source>Cyphering info</source>
        <translation>Информация о шифровании</translation>
    </message>
    <message>
        <source>Application context name</source>
        <translation>Имя контекста приложения</translation>
    </message>
    <message>
        <source>Joint iso ctt element</source>
        <translation>Элемент joint-iso-ctt</translation>
    </message>
    <message>
        <source>Country element</source>
        <translation>Элемент страны</translation>
    </message>
    <message>
        <source>Country name element</source>
        <translation>Элемент имени страны</translation>
    </message>
    <message>
        <source>Identified organization element</source>
        <translation>Элемент организации</translation>
    </message>
    <message>
        <source>DLMS UA element</source>
        <translation>Элемент DLMS UA</translation>
    </message>
    <message>
        <source>Application context element</source>
        <translation>Элемент контекста приложения</translation>
    </message>
    <message>
        <source>Context id element</source>
        <translation>Элемент идентификатора контекста</translation>
    </message>
    <message>
        <source>Authentication mechanism name</source>
        <translation>Имя механизма аутентификации</translation>
    </message>
    <message>
        <source>Authentication mechanism name element</source>
        <translation>Элемент имени механизма аутентификации</translation>
    </message>
    <message>
        <source>Mechanism id element</source>
        <translation>Элемент идентификатора механизма</translation>
    </message>
    <message>
        <source>Association status</source>
        <translation>Состояние ассоциации</translation>
    </message>
    <message>
        <source>Security Setup Reference</source>
        <translation>Ссылка на настройку безопасности</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>Секрет</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Association LN</source>
        <translation>Ассоциация LN</translation>
    </message>
    <message>
        <source>Non associated</source>
        <translation>Не ассоциирована</translation>
    </message>
    <message>
        <source>Association pending</source>
        <translation>Ассоциация ожидается</translation>
    </message>
    <message>
        <source>Associated</source>
        <translation>Ассоциирована</translation>
    </message>
    <message>
        <source>Status %0</source>
        <translation>Состояние %0</translation>
    </message>
    <message>
        <source>Secret: %1</source>
        <translation>Секрет: %1</translation>
    </message>
    <message>
        <source>the secret is empty.</source>
        <translation>секрет пуст.</translation>
    </message>
    <message>
        <source>an odd number of hexadecimal digits; each octet takes two.</source>
        <translation>нечётное число шестнадцатеричных цифр; на каждый октет нужно две.</translation>
    </message>
    <message>
        <source>a character outside ASCII; type such a secret in HEX.</source>
        <translation>символ вне ASCII; такой секрет вводите в HEX.</translation>
    </message>
</context>
<context>
    <name>EditorAttribute</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>AttributeName</source>
        <translation>AttributeName</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
    <message>
        <source>An octet string needs an even number of hexadecimal digits.</source>
        <translation>Строка октетов должна содержать чётное число шестнадцатеричных цифр.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Unsupported type</source>
        <translation>Неподдерживаемый тип</translation>
    </message>
    <message>
        <source>TRUE</source>
        <translation>ИСТИНА</translation>
    </message>
    <message>
        <source>FALSE</source>
        <translation>ЛОЖЬ</translation>
    </message>
</context>
<context>
    <name>EditorCalibration</name>
    <message>
        <source>Calibration factors</source>
        <translation>Коэффициенты калибровки</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Start current</source>
        <translation>Стартовый ток</translation>
    </message>
    <message>
        <source>Start current phase A</source>
        <translation>Стартовый ток фазы A</translation>
    </message>
    <message>
        <source>Start current phase B</source>
        <translation>Стартовый ток фазы B</translation>
    </message>
    <message>
        <source>VPP factors</source>
        <translation>Коэффициенты VPP</translation>
    </message>
    <message>
        <source>Сlock accuracy factor</source>
        <translation>Коэффициент точности хода часов</translation>
    </message>
    <message>
        <source>Calibrate VPP</source>
        <translation>Калибровка VPP</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>%0: VPP calibration done.</source>
        <translation>%0: калибровка VPP выполнена.</translation>
    </message>
    <message>
        <source>%0: VPP calibration failed: %1</source>
        <translation>%0: калибровка VPP не выполнена: %1</translation>
    </message>
    <message>
        <source>Calibrate VPP? The meter measures its VPP factors anew and replaces the ones it holds, which changes its measuring state.</source>
        <translation>Выполнить калибровку VPP? Прибор учета заново измерит коэффициенты VPP и заменит хранимые, что изменит его измерительное состояние.</translation>
    </message>
    <message>
        <source>%0: VPP calibration was not sent: the meter is not ready.</source>
        <translation>%0: калибровка VPP не отправлена: прибор учета не готов.</translation>
    </message>
    <message numerus="yes">
        <source>The meter reported %n start currents; only one or two can be written.</source>
        <translation>
            <numerusform>Счётчик сообщил %n значение стартового тока; записать можно только одно или два.</numerusform>
            <numerusform>Счётчик сообщил %n значения стартового тока; записать можно только одно или два.</numerusform>
            <numerusform>Счётчик сообщил %n значений стартового тока; записать можно только одно или два.</numerusform>
        </translation>
    </message>
    <message>
        <source>the start currents, one of which was neither read nor entered.</source>
        <translation>токи начала учёта: один из них не был ни прочитан, ни введён.</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>EditorClock</name>
    <message>
        <source>Adjust to quarter</source>
        <translation>Подстроить к четверти часа</translation>
    </message>
    <message>
        <source>Adjust to measuring period</source>
        <translation>Подстроить к периоду измерения</translation>
    </message>
    <message>
        <source>Adjust to minute</source>
        <translation>Подстроить к минуте</translation>
    </message>
    <message>
        <source>Adjust to preset time</source>
        <translation>Подстроить к заданному времени</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Системное</translation>
    </message>
    <message>
        <source>Change time</source>
        <translation>Изменить время</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Device time</source>
        <translation>Время прибора</translation>
    </message>
    <message>
        <source>Time discrepancy</source>
        <translation>Расхождение времени</translation>
    </message>
    <message>
        <source>Set time</source>
        <translation>Установить время</translation>
    </message>
    <message>
        <source>Time zone</source>
        <translation>Часовой пояс</translation>
    </message>
    <message>
        <source>Time correction, sec</source>
        <translation>Коррекция времени, с</translation>
    </message>
    <message>
        <source>Daylight saving time</source>
        <translation>Летнее время</translation>
    </message>
    <message>
        <source>Allow daylight savings time</source>
        <translation>Разрешить переход на летнее время</translation>
    </message>
    <message>
        <source>Date of daylight saving time</source>
        <translation>Дата перехода на летнее время</translation>
    </message>
    <message>
        <source>Date of transition to winter time</source>
        <translation>Дата перехода на зимнее время</translation>
    </message>
    <message>
        <source>Daylight saving time shift, min</source>
        <translation>Сдвиг летнего времени, мин</translation>
    </message>
    <message>
        <source>Clock property</source>
        <translation>Свойства часов</translation>
    </message>
    <message>
        <source>Clock status</source>
        <translation>Статус часов</translation>
    </message>
    <message>
        <source>Clock base</source>
        <translation>Источник времени</translation>
    </message>
    <message>
        <source>Not defined</source>
        <translation>Не определён</translation>
    </message>
    <message>
        <source>Internal crystal</source>
        <translation>Внутренний кварц</translation>
    </message>
    <message>
        <source>Mains frequency 50 Hz</source>
        <translation>Частота сети 50 Гц</translation>
    </message>
    <message>
        <source>Mains frequency 60Hz</source>
        <translation>Частота сети 60 Гц</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Radio controlled</source>
        <translation>Радиосигнал</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Часы</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не задан</translation>
    </message>
    <message>
        <source>%0 days %1 hours %2 minutes %3 seconds</source>
        <translation>%0 дн. %1 ч %2 мин %3 с</translation>
    </message>
    <message>
        <source>Read the device time</source>
        <translation>Считать время устройства</translation>
    </message>
    <message>
        <source>the time</source>
        <extracomment>Ends &quot;it goes to the meter with ...&quot;, preposition included.</extracomment>
        <translation>со временем</translation>
    </message>
    <message>
        <source>a zone other than &quot;Undefined&quot;</source>
        <translation>пояс, отличный от «Не задан»</translation>
    </message>
    <message>
        <source>a date and time</source>
        <translation>дату и время</translation>
    </message>
    <message>
        <source>The meter holds %1 (%2), with parts not specified.</source>
        <translation>Счётчик хранит %1 (%2), часть полей не задана.</translation>
    </message>
    <message>
        <source>a number from %1 to %2, the range of the meter&apos;s type</source>
        <translation>число от %1 до %2 — в пределах типа счётчика</translation>
    </message>
</context>
<context>
    <name>EditorData</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
</context>
<context>
    <name>EditorDisconnectControl</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Disconnect control</source>
        <translation>Управление отключением</translation>
    </message>
    <message>
        <source>Output state</source>
        <translation>Состояние выхода</translation>
    </message>
    <message>
        <source>Control state</source>
        <translation>Состояние управления</translation>
    </message>
    <message>
        <source>Control mode</source>
        <translation>Режим управления</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Notes:</source>
        <translation>Примечания:</translation>
    </message>
    <message>
        <source>1) In Mode 0 - relay is always on, relay control is not realized</source>
        <translation>1) В режиме 0 реле всегда включено, управление реле не осуществляется</translation>
    </message>
    <message>
        <source>2) In modes 1-6 and 133, remote disconnection by operator command and local load disconnection by triggering of limiters (power, current, voltage, magnetic field, differential current, temperature, by events) are allowed.</source>
        <translation>2) В режимах 1-6 и 133 разрешены удалённое отключение по команде оператора и местное отключение нагрузки при срабатывании ограничителей (мощности, тока, напряжения, магнитного поля, дифференциального тока, температуры, по событиям).</translation>
    </message>
    <message>
        <source>3) In modes 2, 4 and 133, direct remote connection by operator command is allowed without confirmation by a button on the device</source>
        <translation>3) В режимах 2, 4 и 133 разрешено прямое удалённое подключение по команде оператора без подтверждения кнопкой на приборе</translation>
    </message>
    <message>
        <source>4) In modes 1, 3, 5, 6, remote connection by operator command is only confirmed by manual connection using the buttons on the control panel or terminal</source>
        <translation>4) В режимах 1, 3, 5, 6 удалённое подключение по команде оператора только подтверждается ручным подключением кнопками на панели управления или клеммнике</translation>
    </message>
    <message>
        <source>5) In modes 1, 2, 5 manual load disconnection is allowed using the buttons on the control panel or terminal</source>
        <translation>5) В режимах 1, 2, 5 разрешено ручное отключение нагрузки кнопками на панели управления или клеммнике</translation>
    </message>
    <message>
        <source>6) In modes 1-6, manual connection of the load using the buttons on the control panel or terminal is allowed (provided that connection by the system operator is allowed).</source>
        <translation>6) В режимах 1-6 разрешено ручное подключение нагрузки кнопками на панели управления или клеммнике (при условии, что подключение разрешено оператором системы).</translation>
    </message>
    <message>
        <source>7) In modes 5, 6 and 133 local switching on is allowed - automatic switching on when the limiter parameters return to normal, provided that the connection is enabled</source>
        <translation>7) В режимах 5, 6 и 133 разрешено местное включение - автоматическое включение при возврате параметров ограничителей в норму, при условии, что подключение разрешено</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Ready for reconnection</source>
        <translation>Готово к подключению</translation>
    </message>
    <message>
        <source>Are you sure you want to disconnect relay?</source>
        <translation>Вы уверены, что хотите отключить реле?</translation>
    </message>
    <message>
        <source>The selected relay operating mode does not imply this operation. See table and notes. To perform this operation, you must select one of the following modes:
%1</source>
        <translation>Выбранный режим работы реле не предполагает эту операцию. См. таблицу и примечания. Для выполнения операции необходимо выбрать один из следующих режимов:
%1</translation>
    </message>
    <message>
        <source>Are you sure you want to reconnect relay?</source>
        <translation>Вы уверены, что хотите подключить реле?</translation>
    </message>
    <message>
        <source>State %0</source>
        <translation>Состояние %0</translation>
    </message>
    <message>
        <source>Mode %0</source>
        <translation>Режим %0</translation>
    </message>
</context>
<context>
    <name>EditorExtendedGSMSettings</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>APN login</source>
        <translation>Логин APN</translation>
    </message>
    <message>
        <source>APN password</source>
        <translation>Пароль APN</translation>
    </message>
    <message>
        <source>Preffered network type</source>
        <translation>Приоритетный тип сети</translation>
    </message>
    <message>
        <source>Preffered SIM</source>
        <translation>Предпочтительная SIM-карта</translation>
    </message>
    <message>
        <source>SIM switching timeout</source>
        <translation>Таймаут переключения SIM-карты</translation>
    </message>
    <message>
        <source>Connection check timeout</source>
        <translation>Таймаут проверки соединения</translation>
    </message>
    <message>
        <source>Connection break timeout</source>
        <translation>Таймаут разрыва соединения</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Extended GSM settings</source>
        <translation>Расширенные настройки GSM</translation>
    </message>
    <message>
        <source>Preffered network type %1</source>
        <translation>Приоритетный тип сети %1</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
</context>
<context>
    <name>EditorGPRSModem</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>PinCode</source>
        <translation>PIN-код</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>GPRS modem setup</source>
        <translation>Настройка GPRS-модема</translation>
    </message>
    <message>
        <source>PinCode: the field is empty. Enter a PIN code from 0 to 65535.</source>
        <translation>PIN-код: поле пусто. Введите PIN-код от 0 до 65535.</translation>
    </message>
    <message>
        <source>APN password</source>
        <translation>Пароль APN</translation>
    </message>
</context>
<context>
    <name>EditorGSMDiagnostic</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Operator name</source>
        <translation>Имя оператора</translation>
    </message>
    <message>
        <source>Registration status of the modem</source>
        <translation>Состояние регистрации модема</translation>
    </message>
    <message>
        <source>Current circuit switched status</source>
        <translation>Текущее состояние коммутации каналов</translation>
    </message>
    <message>
        <source>Packet switched status of the modem</source>
        <translation>Состояние пакетной передачи модема</translation>
    </message>
    <message>
        <source>Capture time</source>
        <translation>Время фиксации</translation>
    </message>
    <message>
        <source>Cell information</source>
        <translation>Информация о соте</translation>
    </message>
    <message>
        <source>Cell ID, HEX</source>
        <translation>Идентификатор соты, HEX</translation>
    </message>
    <message>
        <source>Location ID, HEX</source>
        <translation>Идентификатор зоны, HEX</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>Качество сигнала</translation>
    </message>
    <message>
        <source>Bit error rate, %</source>
        <translation>Частота ошибок, %</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>GSM diagnostic</source>
        <translation>Диагностика GSM</translation>
    </message>
    <message>
        <source>Status %0</source>
        <translation>Состояние %0</translation>
    </message>
    <message>
        <source>Not known or not detectable</source>
        <translation>Неизвестно или не определяется</translation>
    </message>
    <message>
        <source>Not registered</source>
        <translation>Не зарегистрирован</translation>
    </message>
    <message>
        <source>Registered, home network</source>
        <translation>Зарегистрирован, домашняя сеть</translation>
    </message>
    <message>
        <source>Not registered, but MT is currently searching a new operator to register to</source>
        <translation>Не зарегистрирован, модем ищет оператора для регистрации</translation>
    </message>
    <message>
        <source>Registration denied</source>
        <translation>В регистрации отказано</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Registered, roaming</source>
        <translation>Зарегистрирован, роуминг</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Неактивно</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Входящий вызов</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активно</translation>
    </message>
    <message>
        <source>GPRS</source>
        <translation>GPRS</translation>
    </message>
    <message>
        <source>EDGE</source>
        <translation>EDGE</translation>
    </message>
    <message>
        <source>UMTS</source>
        <translation>UMTS</translation>
    </message>
    <message>
        <source>HSDPA</source>
        <translation>HSDPA</translation>
    </message>
</context>
<context>
    <name>EditorHDLCSetup</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Communication speed</source>
        <translation>Скорость обмена</translation>
    </message>
    <message>
        <source>Inter octet time out</source>
        <translation>Межоктетный тайм-аут</translation>
    </message>
    <message>
        <source>Inactivity time out</source>
        <translation>Тайм-аут бездействия</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Адрес устройства</translation>
    </message>
    <message>
        <source>Transmit</source>
        <translation>Передача</translation>
    </message>
    <message>
        <source>Receive</source>
        <translation>Приём</translation>
    </message>
    <message>
        <source>Window size</source>
        <translation>Размер окна</translation>
    </message>
    <message>
        <source>Maximum length information</source>
        <translation>Макс. длина информационного поля</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>HDLC Setup</source>
        <translation>Настройка HDLC</translation>
    </message>
    <message>
        <source>300 baud</source>
        <translation>300 бод</translation>
    </message>
    <message>
        <source>600 baud</source>
        <translation>600 бод</translation>
    </message>
    <message>
        <source>1 200 baud</source>
        <translation>1 200 бод</translation>
    </message>
    <message>
        <source>2 400 baud</source>
        <translation>2 400 бод</translation>
    </message>
    <message>
        <source>4 800 baud</source>
        <translation>4 800 бод</translation>
    </message>
    <message>
        <source>9 600 baud</source>
        <translation>9 600 бод</translation>
    </message>
    <message>
        <source>19 200 baud</source>
        <translation>19 200 бод</translation>
    </message>
    <message>
        <source>38 400 baud</source>
        <translation>38 400 бод</translation>
    </message>
    <message>
        <source>57 600 baud</source>
        <translation>57 600 бод</translation>
    </message>
    <message>
        <source>115 200 baud</source>
        <translation>115 200 бод</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> мс</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
</context>
<context>
    <name>EditorImageTransfer</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>%1: on the maker&apos;s meters the image transfer works only when the program is started with &quot;update&quot; or &quot;develop&quot;; nothing is read.</source>
        <translation>%1: на счётчиках производителя передача образа работает, только когда программа запущена с &quot;update&quot; или &quot;develop&quot;; ничего не читается.</translation>
    </message>
    <message>
        <source>Quarn firmware info</source>
        <translation>Информация о прошивке Quarn</translation>
    </message>
    <message>
        <source>Current firmware</source>
        <translation>Текущая прошивка</translation>
    </message>
    <message>
        <source>Last switch firmware status</source>
        <translation>Статус последнего переключения прошивки</translation>
    </message>
    <message>
        <source>Bootloader version</source>
        <translation>Версия загрузчика</translation>
    </message>
    <message>
        <source>Loaded firmware</source>
        <translation>Загруженная прошивка</translation>
    </message>
    <message>
        <source>Image transfer info</source>
        <translation>Информация о передаче образа</translation>
    </message>
    <message>
        <source>Image transfer enabled</source>
        <translation>Передача образа разрешена</translation>
    </message>
    <message>
        <source>Image block size</source>
        <translation>Размер блока образа</translation>
    </message>
    <message>
        <source>Image transfer block status</source>
        <translation>Статус блоков передачи образа</translation>
    </message>
    <message>
        <source>Image transfer status</source>
        <translation>Статус передачи образа</translation>
    </message>
    <message>
        <source>Image to activate info</source>
        <translation>Образы для активации</translation>
    </message>
    <message>
        <source>Load image</source>
        <translation>Загрузка образа</translation>
    </message>
    <message>
        <source>Image path</source>
        <translation>Путь к образу</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>Идентификатор</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Initiate</source>
        <translation>Инициировать</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Передать</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Активировать</translation>
    </message>
    <message>
        <source>Switch to DLMS</source>
        <translation>Переключить на DLMS</translation>
    </message>
    <message>
        <source>Switch to modbus</source>
        <translation>Переключить на modbus</translation>
    </message>
    <message>
        <source>Switch to default</source>
        <translation>Переключить на заводскую</translation>
    </message>
    <message>
        <source>Save as default</source>
        <translation>Сохранить как заводскую</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Перезапуск</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>Аутентификация</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Image transfer</source>
        <translation>Передача образа</translation>
    </message>
    <message>
        <source>Type: %1, size: %2, crc: 0x%3, project version: %4</source>
        <translation>Тип: %1, размер: %2, crc: 0x%3, версия проекта: %4</translation>
    </message>
    <message>
        <source>Status: %1, firmware type: %2, date: %3</source>
        <translation>Статус: %1, тип прошивки: %2, дата: %3</translation>
    </message>
    <message>
        <source>Not initiated</source>
        <translation>Не инициирована</translation>
    </message>
    <message>
        <source>Initiated</source>
        <translation>Инициирована</translation>
    </message>
    <message>
        <source>Verification initiated</source>
        <translation>Проверка начата</translation>
    </message>
    <message>
        <source>Verification successful</source>
        <translation>Проверка успешна</translation>
    </message>
    <message>
        <source>Activation initiated</source>
        <translation>Активация начата</translation>
    </message>
    <message>
        <source>Activation successful</source>
        <translation>Активация успешна</translation>
    </message>
    <message>
        <source>Activation failed</source>
        <translation>Активация не удалась</translation>
    </message>
    <message>
        <source>Identification</source>
        <translation>Идентификация</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Подпись</translation>
    </message>
    <message>
        <source>default</source>
        <translation>заводская</translation>
    </message>
    <message>
        <source>modbus</source>
        <translation>modbus</translation>
    </message>
    <message>
        <source>DLMS</source>
        <translation>DLMS</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>сохранённая</translation>
    </message>
    <message>
        <source>success</source>
        <translation>успешно</translation>
    </message>
    <message>
        <source>invalid checksum</source>
        <translation>неверная контрольная сумма</translation>
    </message>
    <message>
        <source>firmware not found</source>
        <translation>прошивка не найдена</translation>
    </message>
    <message>
        <source>Int mem write error</source>
        <translation>Ошибка записи внутренней памяти</translation>
    </message>
    <message>
        <source>Ext mem write error</source>
        <translation>Ошибка записи внешней памяти</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не определено</translation>
    </message>
    <message>
        <source>undefined</source>
        <translation>не определено</translation>
    </message>
    <message>
        <source>Can`t open file.</source>
        <translation>Не удаётся открыть файл.</translation>
    </message>
    <message>
        <source>Incorrect firmware type.</source>
        <translation>Неверный тип прошивки.</translation>
    </message>
    <message>
        <source>The password may hold Latin-1 characters only.</source>
        <translation>Пароль может содержать только символы Latin-1.</translation>
    </message>
    <message>
        <source>Nothing to send.</source>
        <translation>Нечего отправлять.</translation>
    </message>
    <message>
        <source>Block size has incorrect value.</source>
        <translation>Размер блока имеет неверное значение.</translation>
    </message>
    <message>
        <source>Can`t unblock image trasfer object.</source>
        <translation>Не удаётся разблокировать объект передачи образа.</translation>
    </message>
    <message>
        <source>Another firmware download has been started.<byte value="xd"/>
Want to cancel the previous download?</source>
        <translation>Начата загрузка другой прошивки.<byte value="xd"/>
Отменить предыдущую загрузку?</translation>
    </message>
    <message>
        <source>Firmware uploaded successefully.</source>
        <translation>Прошивка успешно загружена.</translation>
    </message>
    <message>
        <source>Count of image transfer blocks is zero.</source>
        <translation>Количество блоков передачи образа равно нулю.</translation>
    </message>
    <message>
        <source>Incorrect blocks count.</source>
        <translation>Неверное количество блоков.</translation>
    </message>
    <message>
        <source>The firmware will be switched to factory.<byte value="xd"/>
The process may take some time.</source>
        <translation>Прошивка будет переключена на заводскую.<byte value="xd"/>
Процесс может занять некоторое время.</translation>
    </message>
    <message>
        <source>The firmware will be switched to Modbus.<byte value="xd"/>
The process may take some time.</source>
        <translation>Прошивка будет переключена на Modbus.<byte value="xd"/>
Процесс может занять некоторое время.</translation>
    </message>
    <message>
        <source>The firmware will be switched to DLMS.<byte value="xd"/>
The process may take some time.</source>
        <translation>Прошивка будет переключена на DLMS.<byte value="xd"/>
Процесс может занять некоторое время.</translation>
    </message>
    <message>
        <source>The device will be restart.<byte value="xd"/>
The process may take some time.</source>
        <translation>Устройство будет перезапущено.<byte value="xd"/>
Процесс может занять некоторое время.</translation>
    </message>
    <message>
        <source>The firmware is installed as factory.<byte value="xd"/>
The process may take some time.</source>
        <translation>Прошивка установлена как заводская.<byte value="xd"/>
Процесс может занять некоторое время.</translation>
    </message>
    <message>
        <source>Firmware activation</source>
        <translation>Активация прошивки</translation>
    </message>
    <message>
        <source>Activation performed. Connection will be closed.
Please wait for 3 minutes until device restarted.
Don&apos;t turn off the device power!</source>
        <translation>Активация выполнена. Соединение будет закрыто.
Подождите 3 минуты, пока устройство перезапустится.
Не отключайте питание устройства!</translation>
    </message>
    <message>
        <source>Status %0</source>
        <translation>Статус %0</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>, error: %1</source>
        <translation>, ошибка: %1</translation>
    </message>
    <message>
        <source>The identifier has an odd number of hexadecimal digits; each byte takes two.</source>
        <translation>Нечётное число шестнадцатеричных цифр в идентификаторе: каждый байт записывается двумя.</translation>
    </message>
    <message>
        <source>Initiated: %1 of %2 blocks transferred</source>
        <translation>Инициирована: передано блоков %1 из %2</translation>
    </message>
    <message>
        <source>%1: stopped, as the meter&apos;s image transfer was changed from another window or the serial monitor; read it again to see what the meter holds.</source>
        <translation>%1: остановлено, так как передачу образа в счётчике изменили из другого окна или с панели «Мониторинг»; прочитайте её снова, чтобы увидеть, что хранит счётчик.</translation>
    </message>
    <message>
        <source>Firmware download</source>
        <translation>Загрузка прошивки</translation>
    </message>
    <message>
        <source>Firmware block transfer</source>
        <translation>Передача блоков прошивки</translation>
    </message>
    <message>
        <source>true</source>
        <translation>да</translation>
    </message>
    <message>
        <source>false</source>
        <translation>нет</translation>
    </message>
</context>
<context>
    <name>EditorLcd</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Setting LCD</source>
        <translation>Настройка ЖКИ</translation>
    </message>
    <message>
        <source>Display time, sec</source>
        <translation>Время отображения, с</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Displayed parameters</source>
        <translation>Отображаемые параметры</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Settings Lcd</source>
        <translation>Настройки ЖКИ</translation>
    </message>
    <message>
        <source>Maximum allowed number of objects: %0</source>
        <translation>Максимально допустимое число объектов: %0</translation>
    </message>
</context>
<context>
    <name>EditorLcdSetting</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Display time, sec</source>
        <translation>Время отображения, с</translation>
    </message>
    <message>
        <source>Return time, sec</source>
        <translation>Время возврата, с</translation>
    </message>
    <message>
        <source>Backlight mode</source>
        <translation>Режим подсветки</translation>
    </message>
    <message>
        <source>Displayed value</source>
        <translation>Отображаемые значения</translation>
    </message>
    <message>
        <source>Active energy sum</source>
        <translation>Активная энергия, сумма</translation>
    </message>
    <message>
        <source>Active energy tariff 1</source>
        <translation>Активная энергия, тариф 1</translation>
    </message>
    <message>
        <source>Active energy tariff 2</source>
        <translation>Активная энергия, тариф 2</translation>
    </message>
    <message>
        <source>Active energy tariff 3</source>
        <translation>Активная энергия, тариф 3</translation>
    </message>
    <message>
        <source>Active energy tariff 4</source>
        <translation>Активная энергия, тариф 4</translation>
    </message>
    <message>
        <source>Power sum</source>
        <translation>Мощность, сумма</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Напряжение</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Ток</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Battery voltage</source>
        <translation>Напряжение батареи</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выключена</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Включена</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>LCD settings</source>
        <translation>Настройки ЖКИ</translation>
    </message>
    <message>
        <source>Mode %0</source>
        <translation>Режим %0</translation>
    </message>
    <message>
        <source>the displayed values, some of which were neither read nor entered.</source>
        <translation>отображаемые значения: часть из них не была ни прочитана, ни введена.</translation>
    </message>
</context>
<context>
    <name>EditorLimiter</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Monitored value</source>
        <translation>Контролируемое значение</translation>
    </message>
    <message>
        <source>Class ID</source>
        <translation>Класс</translation>
    </message>
    <message>
        <source>Obis</source>
        <translation>OBIS</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Атрибут</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Over threshold</source>
        <translation>Выше порога</translation>
    </message>
    <message>
        <source>Under threshold</source>
        <translation>Ниже порога</translation>
    </message>
    <message>
        <source>Selector</source>
        <translation>Селектор</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активный</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Нормальный</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>Аварийный</translation>
    </message>
    <message>
        <source>Threshold duration</source>
        <translation>Длительность превышения</translation>
    </message>
    <message>
        <source>Minimum over</source>
        <translation>Минимум выше</translation>
    </message>
    <message>
        <source>Minimum under</source>
        <translation>Минимум ниже</translation>
    </message>
    <message>
        <source>Emergency profile active</source>
        <translation>Аварийный профиль активен</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Ограничитель</translation>
    </message>
    <message>
        <source>The monitored value could not be saved in the dictionary file &quot;%1&quot;.</source>
        <translation>Не удалось сохранить контролируемое значение в файле словаря &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Threshold &quot;%1&quot;</source>
        <translation>Порог «%1»</translation>
    </message>
</context>
<context>
    <name>EditorLocalPortSetup</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Default mode</source>
        <translation>Режим по умолчанию</translation>
    </message>
    <message>
        <source>Default baud</source>
        <translation>Скорость по умолчанию</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>Время ответа</translation>
    </message>
    <message>
        <source>Device address</source>
        <translation>Адрес устройства</translation>
    </message>
    <message>
        <source>Password 1</source>
        <translation>Пароль 1</translation>
    </message>
    <message>
        <source>Password 2</source>
        <translation>Пароль 2</translation>
    </message>
    <message>
        <source>Password W5</source>
        <translation>Пароль W5</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>IEC local port setup</source>
        <translation>Настройка локального порта IEC</translation>
    </message>
    <message>
        <source>Electricity metering – Data exchange for meter reading,tariff and load control</source>
        <translation>Учёт электроэнергии – обмен данными для считывания, тарификации и управления нагрузкой</translation>
    </message>
    <message>
        <source>DLMS/COSEM Architecture and Protocols, the &quot;Green Book&quot;</source>
        <translation>Архитектура и протоколы DLMS/COSEM, «Зелёная книга»</translation>
    </message>
    <message>
        <source>Protocol not specified</source>
        <translation>Протокол не задан</translation>
    </message>
    <message>
        <source>300 baud</source>
        <translation>300 бод</translation>
    </message>
    <message>
        <source>600 baud</source>
        <translation>600 бод</translation>
    </message>
    <message>
        <source>1 200 baud</source>
        <translation>1 200 бод</translation>
    </message>
    <message>
        <source>2 400 baud</source>
        <translation>2 400 бод</translation>
    </message>
    <message>
        <source>4 800 baud</source>
        <translation>4 800 бод</translation>
    </message>
    <message>
        <source>9 600 baud</source>
        <translation>9 600 бод</translation>
    </message>
    <message>
        <source>19 200 baud</source>
        <translation>19 200 бод</translation>
    </message>
    <message>
        <source>38 400 baud</source>
        <translation>38 400 бод</translation>
    </message>
    <message>
        <source>57 600 baud</source>
        <translation>57 600 бод</translation>
    </message>
    <message>
        <source>115 200 baud</source>
        <translation>115 200 бод</translation>
    </message>
    <message>
        <source>20 ms</source>
        <translation>20 мс</translation>
    </message>
    <message>
        <source>200 ms</source>
        <translation>200 мс</translation>
    </message>
</context>
<context>
    <name>EditorObjectDefinition</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Class id</source>
        <translation>Класс</translation>
    </message>
    <message>
        <source>Logical name</source>
        <translation>Логическое имя</translation>
    </message>
    <message>
        <source>Attribute index</source>
        <translation>Индекс атрибута</translation>
    </message>
    <message>
        <source>Data index</source>
        <translation>Индекс данных</translation>
    </message>
    <message>
        <source>Restriction</source>
        <translation>Ограничение</translation>
    </message>
    <message>
        <source>Restriction type</source>
        <translation>Тип ограничения</translation>
    </message>
    <message>
        <source>Restriction by date</source>
        <translation>Ограничение по дате</translation>
    </message>
    <message>
        <source>From date</source>
        <translation>С даты</translation>
    </message>
    <message>
        <source>To date</source>
        <translation>По дату</translation>
    </message>
    <message>
        <source>Restriction by entry</source>
        <translation>Ограничение по записям</translation>
    </message>
    <message>
        <source>From entry</source>
        <translation>С записи</translation>
    </message>
    <message>
        <source>To entry</source>
        <translation>По запись</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Столбцы</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Restriction type %1</source>
        <translation>Тип ограничения %1</translation>
    </message>
    <message>
        <source>Object %1</source>
        <translation>Объект %1</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Стереть</translation>
    </message>
</context>
<context>
    <name>EditorProfileGeneric</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Selective access</source>
        <translation>Выборочный доступ</translation>
    </message>
    <message>
        <source>From entries</source>
        <translation>По записям</translation>
    </message>
    <message>
        <source>From range</source>
        <translation>По дате</translation>
    </message>
    <message>
        <source>dd.MM.yyyy H:mm:ss</source>
        <translation>dd.MM.yyyy H:mm:ss</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Profile propertyes</source>
        <translation>Свойства профиля</translation>
    </message>
    <message>
        <source>Capture period, sec</source>
        <translation>Период захвата, с</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>⭮</source>
        <translation>⭮</translation>
    </message>
    <message>
        <source>Sort method</source>
        <translation>Метод сортировки</translation>
    </message>
    <message>
        <source>Sort object</source>
        <translation>Объект сортировки</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Лист</translation>
    </message>
    <message>
        <source>Profile entries</source>
        <translation>Глубина профиля</translation>
    </message>
    <message>
        <source>Entries in use</source>
        <translation>Записей</translation>
    </message>
    <message>
        <source>%v / %m</source>
        <translation>%v / %m</translation>
    </message>
    <message>
        <source>Excel export</source>
        <translation>Экспорт в Excel</translation>
    </message>
    <message>
        <source>Capture objects</source>
        <translation>Объекты захвата</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Срез</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>LIFO</source>
        <translation>LIFO</translation>
    </message>
    <message>
        <source>Largest</source>
        <translation>Наибольший</translation>
    </message>
    <message>
        <source>Smallest</source>
        <translation>Наименьший</translation>
    </message>
    <message>
        <source>Nearest to zero</source>
        <translation>Ближайший к нулю</translation>
    </message>
    <message>
        <source>Farest from zero</source>
        <translation>Дальний от нуля</translation>
    </message>
    <message>
        <source>Profile Generic</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Reading was cancelled: %1 of %2 entries read.</source>
        <translation>Чтение отменено: прочитано записей: %1 из %2.</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the log?</source>
        <translation>Вы уверены, что хотите очистить журнал?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не задан</translation>
    </message>
    <message>
        <source>%0, attribute: %1, class: %2</source>
        <translation>%0, атрибут: %1, класс: %2</translation>
    </message>
    <message>
        <source>The data received does not correspond to the list of captured objects!</source>
        <translation>Полученные данные не соответствуют списку захватываемых объектов!</translation>
    </message>
    <message>
        <source>Read the capture period</source>
        <translation>Прочитать период захвата</translation>
    </message>
    <message>
        <source>Read the profile entries</source>
        <translation>Прочитать глубину профиля</translation>
    </message>
    <message>
        <source>Read the entries in use</source>
        <translation>Прочитать число записей</translation>
    </message>
    <message>
        <source>%0: the capture objects read could not be saved in the dictionary: %1</source>
        <translation>%0: прочитанные объекты захвата не удалось сохранить в словаре: %1</translation>
    </message>
    <message>
        <source>Reading failed: %1 of %2 entries read.</source>
        <translation>Чтение не удалось: прочитано записей %1 из %2.</translation>
    </message>
</context>
<context>
    <name>EditorPushSetup</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Push object list</source>
        <translation>Список объектов отправки</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Send destination and method</source>
        <translation>Адресат и способ отправки</translation>
    </message>
    <message>
        <source>Transport service</source>
        <translation>Транспортная служба</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Адресат</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>Communication window</source>
        <translation>Окно связи</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Randomisation start interval</source>
        <translation>Интервал случайной задержки старта</translation>
    </message>
    <message>
        <source>Number of retries</source>
        <translation>Число повторов</translation>
    </message>
    <message>
        <source>Repetition delay</source>
        <translation>Задержка повтора</translation>
    </message>
    <message>
        <source>Repetition delay min, s</source>
        <translation>Мин. задержка повтора, с</translation>
    </message>
    <message>
        <source>Repetition delay exp</source>
        <translation>Показатель задержки повтора</translation>
    </message>
    <message>
        <source>Repetition delay max, s</source>
        <translation>Макс. задержка повтора, с</translation>
    </message>
    <message>
        <source>Port reference</source>
        <translation>Ссылка на порт</translation>
    </message>
    <message>
        <source>Push client SAP</source>
        <translation>SAP клиента отправки</translation>
    </message>
    <message>
        <source>Push operation method</source>
        <translation>Способ отправки</translation>
    </message>
    <message>
        <source>Push</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Push setup</source>
        <translation>Настройка отправки</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>SMTP</source>
        <translation>SMTP</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>HDLC</source>
        <translation>HDLC</translation>
    </message>
    <message>
        <source>MBus</source>
        <translation>MBus</translation>
    </message>
    <message>
        <source>ZigBee</source>
        <translation>ZigBee</translation>
    </message>
    <message>
        <source>DLMSGateway</source>
        <translation>DLMSGateway</translation>
    </message>
    <message>
        <source>Transport service %1</source>
        <translation>Транспортная служба %1</translation>
    </message>
    <message>
        <source>A-XDR encoded xDLMS APDU</source>
        <translation>APDU xDLMS в кодировке A-XDR</translation>
    </message>
    <message>
        <source>XML encoded xDLMS APDU</source>
        <translation>APDU xDLMS в кодировке XML</translation>
    </message>
    <message>
        <source>Message type %1</source>
        <translation>Тип сообщения %1</translation>
    </message>
    <message>
        <source>Unconfirmed0</source>
        <translation>Без подтверждения 0</translation>
    </message>
    <message>
        <source>Unconfirmed1</source>
        <translation>Без подтверждения 1</translation>
    </message>
    <message>
        <source>Confirmed</source>
        <translation>С подтверждением</translation>
    </message>
    <message>
        <source>Method of work %1</source>
        <translation>Способ работы %1</translation>
    </message>
    <message>
        <source>Error occurs while writing repetition delay: </source>
        <translation>Ошибка при записи задержки повтора: </translation>
    </message>
    <message>
        <source>a logical name is not six numbers from 0 to 255, or a text is broken.</source>
        <translation>логическое имя — не шесть чисел от 0 до 255, или текст повреждён.</translation>
    </message>
    <message>
        <source>the logical name is not six numbers from 0 to 255.</source>
        <translation>логическое имя — не шесть чисел от 0 до 255.</translation>
    </message>
    <message>
        <source>the send destination and method, a part of which was neither read nor entered.</source>
        <translation>адрес и способ отправки: часть не была ни прочитана, ни введена.</translation>
    </message>
    <message>
        <source>the repetition delay, whose form the meter has not sent.</source>
        <translation>задержка повтора: счётчик не прислал её форму.</translation>
    </message>
    <message>
        <source>the repetition delay, a part of which was neither read nor entered.</source>
        <translation>задержка повтора: часть её не была ни прочитана, ни введена.</translation>
    </message>
    <message>
        <source>the push object list, which may be written only in the develop mode with write access.</source>
        <translation>список объектов отправки, который можно записать только в режиме разработчика с правом записи.</translation>
    </message>
    <message>
        <source>the push object list, which was not read.</source>
        <translation>список объектов отправки, который не был прочитан.</translation>
    </message>
    <message>
        <source>the communication window, which was not read.</source>
        <translation>окно связи, которое не было прочитано.</translation>
    </message>
</context>
<context>
    <name>EditorQuarnIPv4Setup</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>TCP login</source>
        <translation>Логин TCP</translation>
    </message>
    <message>
        <source>TCP password</source>
        <translation>Пароль TCP</translation>
    </message>
    <message>
        <source>Welcome message enable</source>
        <translation>Приветственное сообщение</translation>
    </message>
    <message>
        <source>Welcome message timeout, min</source>
        <translation>Таймаут приветственного сообщения, мин</translation>
    </message>
    <message>
        <source>Ping request timeout, minutes</source>
        <translation>Таймаут ping-запроса, минуты</translation>
    </message>
    <message>
        <source>IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>Route direction</source>
        <translation>Направление маршрутизации</translation>
    </message>
    <message>
        <source>GSM ↔ RF</source>
        <translation>GSM ↔ RF</translation>
    </message>
    <message>
        <source>GSM ↔ RS-485</source>
        <translation>GSM ↔ RS-485</translation>
    </message>
    <message>
        <source>RS-485 ↔ RF</source>
        <translation>RS-485 ↔ RF</translation>
    </message>
    <message>
        <source>Update IMEI</source>
        <translation>Обновить IMEI</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Quarn IPv4 setup</source>
        <translation>Настройка IPv4 Quarn</translation>
    </message>
    <message>
        <source>Multiconnection %0</source>
        <translation>Мультисоединение %0</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Клиент</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>at most 30 characters</source>
        <translation>не более 30 символов</translation>
    </message>
    <message>
        <source>16 digits</source>
        <translation>16 цифр</translation>
    </message>
</context>
<context>
    <name>EditorQuarnModemSetup</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Operating mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>TCP server IP address</source>
        <translation>IP-адрес TCP-сервера</translation>
    </message>
    <message>
        <source>TCP port of the server</source>
        <translation>TCP-порт сервера</translation>
    </message>
    <message>
        <source>Welcome message enable</source>
        <translation>Приветственное сообщение</translation>
    </message>
    <message>
        <source>Welcome message timeout, min</source>
        <translation>Таймаут приветственного сообщения, мин</translation>
    </message>
    <message>
        <source>Ping request timeout, min</source>
        <translation>Таймаут ping-запроса, мин</translation>
    </message>
    <message>
        <source>IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>Качество сигнала</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Actual IP</source>
        <translation>Текущий IP</translation>
    </message>
    <message>
        <source>Actual port</source>
        <translation>Текущий порт</translation>
    </message>
    <message>
        <source>Template ID</source>
        <translation>Идентификатор шаблона</translation>
    </message>
    <message>
        <source>Actual network type</source>
        <translation>Текущий тип сети</translation>
    </message>
    <message>
        <source>ICCID</source>
        <translation>ICCID</translation>
    </message>
    <message>
        <source>SMS handling enable</source>
        <translation>Обработка SMS</translation>
    </message>
    <message>
        <source>SMS use white list</source>
        <translation>Белый список SMS</translation>
    </message>
    <message>
        <source>SMS phone white list</source>
        <translation>Белый список телефонов SMS</translation>
    </message>
    <message>
        <source>SMS password</source>
        <translation>Пароль SMS</translation>
    </message>
    <message>
        <source>Modem reset period, min</source>
        <translation>Период перезагрузки модема, мин</translation>
    </message>
    <message>
        <source>Modem version software</source>
        <translation>Версия ПО модема</translation>
    </message>
    <message>
        <source>Route direction</source>
        <translation>Направление маршрутизации</translation>
    </message>
    <message>
        <source>GSM ↔ RF</source>
        <translation>GSM ↔ RF</translation>
    </message>
    <message>
        <source>GSM ↔ RS-485</source>
        <translation>GSM ↔ RS-485</translation>
    </message>
    <message>
        <source>RS-485 ↔ RF</source>
        <translation>RS-485 ↔ RF</translation>
    </message>
    <message>
        <source>Update IMEI</source>
        <translation>Обновить IMEI</translation>
    </message>
    <message>
        <source>Reset modem</source>
        <translation>Перезагрузить модем</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Quarn modem setup</source>
        <translation>Настройка модема Quarn</translation>
    </message>
    <message>
        <source>Multiconnection %0</source>
        <translation>Мультисоединение %0</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Клиент</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>Connection disabled</source>
        <translation>Соединение отключено</translation>
    </message>
    <message>
        <source>Power up, reboot</source>
        <translation>Включение, перезагрузка</translation>
    </message>
    <message>
        <source>SIM card missing</source>
        <translation>SIM-карта отсутствует</translation>
    </message>
    <message>
        <source>Registration process in the operator&apos;s network</source>
        <translation>Регистрация в сети оператора</translation>
    </message>
    <message>
        <source>Successful network registration</source>
        <translation>Успешная регистрация в сети</translation>
    </message>
    <message>
        <source>Registered Roaming</source>
        <translation>Зарегистрирован в роуминге</translation>
    </message>
    <message>
        <source>Connected to GPRS</source>
        <translation>Подключён к GPRS</translation>
    </message>
    <message>
        <source>TCP connection</source>
        <translation>TCP-соединение</translation>
    </message>
    <message>
        <source>External TCP connection active</source>
        <translation>Активно внешнее TCP-соединение</translation>
    </message>
    <message>
        <source>(%1 dBm)</source>
        <translation>(%1 дБм)</translation>
    </message>
    <message>
        <source>Not known or not detectable</source>
        <translation>Неизвестно или не определяется</translation>
    </message>
    <message>
        <source>a number from 0 to 31, or 99</source>
        <translation>число от 0 до 31 или 99</translation>
    </message>
    <message>
        <source>89 and then 17 or 18 digits</source>
        <translation>89 и затем 17 или 18 цифр</translation>
    </message>
    <message>
        <source>six digits</source>
        <translation>шесть цифр</translation>
    </message>
    <message>
        <source>%1, number %2</source>
        <translation>%1, номер %2</translation>
    </message>
</context>
<context>
    <name>EditorRegister</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Scalar</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Единица</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Регистр</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не задан</translation>
    </message>
</context>
<context>
    <name>EditorRegisterActivation</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Active mask</source>
        <translation>Активная маска</translation>
    </message>
    <message>
        <source>⭮</source>
        <translation>⭮</translation>
    </message>
    <message>
        <source>Register assignment</source>
        <translation>Назначение регистров</translation>
    </message>
    <message>
        <source>Add register</source>
        <translation>Добавить регистр</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Mask list</source>
        <translation>Список масок</translation>
    </message>
    <message>
        <source>Delete mask</source>
        <translation>Удалить маску</translation>
    </message>
    <message>
        <source>Add mask</source>
        <translation>Добавить маску</translation>
    </message>
    <message>
        <source>Register activation</source>
        <translation>Активация регистров</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the mask(s)?</source>
        <translation>Вы уверены, что хотите удалить маску(и)?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Read the active mask</source>
        <translation>Прочитать активную маску</translation>
    </message>
</context>
<context>
    <name>EditorScriptTable</name>
    <message>
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message>
        <source>Service ID</source>
        <translation>Идентификатор службы</translation>
    </message>
    <message>
        <source>Class ID</source>
        <translation>Идентификатор класса</translation>
    </message>
    <message>
        <source>Obis</source>
        <translation>OBIS</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Индекс</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Write attribute</source>
        <translation>Запись атрибута</translation>
    </message>
    <message>
        <source>Execute method</source>
        <translation>Выполнение метода</translation>
    </message>
    <message>
        <source>Script Table</source>
        <translation>Таблица скриптов</translation>
    </message>
    <message>
        <source>Script %0</source>
        <translation>Скрипт %0</translation>
    </message>
    <message>
        <source>%1 was not run: the method that runs a script takes ids from 0 to %2 only.</source>
        <translation>%1 не выполнен: метод запуска скрипта принимает только номера от 0 до %2.</translation>
    </message>
    <message>
        <source>Action %0</source>
        <translation>Действие %0</translation>
    </message>
</context>
<context>
    <name>EditorSingleActionSchedule</name>
    <message>
        <source>Executed script</source>
        <translation>Выполняемый скрипт</translation>
    </message>
    <message>
        <source>Logical name</source>
        <translation>Логическое имя</translation>
    </message>
    <message>
        <source>Selector</source>
        <translation>Селектор</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Execution time</source>
        <translation>Время выполнения</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Single action schedule</source>
        <translation>Расписание однократного действия</translation>
    </message>
    <message>
        <source>Type %1</source>
        <translation>Тип %1</translation>
    </message>
    <message>
        <source>The logical name must be six numbers from 0 to 255 separated by dots.</source>
        <translation>Логическое имя должно состоять из шести чисел от 0 до 255, разделённых точками.</translation>
    </message>
</context>
<context>
    <name>EditorSpecialDays</name>
    <message>
        <source>Maximum allowed number of special days: %0</source>
        <translation>Максимально допустимое число особых дней: %0</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Special days table</source>
        <translation>Таблица особых дней</translation>
    </message>
    <message>
        <source>Fill in the table!</source>
        <translation>Заполните таблицу!</translation>
    </message>
    <message>
        <source>Failed to open file to write!</source>
        <translation>Не удалось открыть файл для записи!</translation>
    </message>
    <message>
        <source>Failed to write file!</source>
        <translation>Не удалось записать файл!</translation>
    </message>
    <message>
        <source>Failed to open file!</source>
        <translation>Не удалось открыть файл!</translation>
    </message>
    <message>
        <source>Failed to load json file</source>
        <translation>Не удалось загрузить файл json</translation>
    </message>
    <message>
        <source>Write an empty table? Every special day of the meter will be removed.</source>
        <translation>Записать пустую таблицу? Все особые дни прибора учёта будут удалены.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The meter did not answer for the rows: its table may now be empty.</source>
        <translation>Прибор не ответил на запись строк: его таблица теперь может быть пустой.</translation>
    </message>
    <message>
        <source>The meter&apos;s table is now empty.</source>
        <translation>Таблица в приборе теперь пуста.</translation>
    </message>
    <message>
        <source>The special days table was not written completely.</source>
        <translation>Таблица особых дней записана не полностью.</translation>
    </message>
    <message>
        <source>the empty table</source>
        <translation>пустая таблица</translation>
    </message>
    <message>
        <source>the rows</source>
        <translation>строки</translation>
    </message>
    <message>
        <source>special days table</source>
        <translation>таблица особых дней</translation>
    </message>
</context>
<context>
    <name>IO::IOTcpIp</name>
    <message>
        <source>The socket is not connected</source>
        <translation>Сокет не подключён</translation>
    </message>
    <message>
        <source>The socket is performing a host name lookup</source>
        <translation>Сокет выполняет поиск имени узла</translation>
    </message>
    <message>
        <source>The socket has started establishing a connection</source>
        <translation>Сокет начал устанавливать соединение</translation>
    </message>
    <message>
        <source>A connection is established</source>
        <translation>Соединение установлено</translation>
    </message>
    <message>
        <source>The socket is bound to an address and port</source>
        <translation>Сокет привязан к адресу и порту</translation>
    </message>
    <message>
        <source>The socket is about to close</source>
        <translation>Сокет закрывается</translation>
    </message>
    <message>
        <source>Unknown status</source>
        <translation>Неизвестное состояние</translation>
    </message>
    <message>
        <source>State TCP: %0</source>
        <translation>Состояние TCP: %0</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Главное окно</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Dictionaries</source>
        <translation>Справочники</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Информация об устройстве</translation>
    </message>
    <message>
        <source>Dictionary collection</source>
        <translation>Справочник коллекций</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Руководство пользователя</translation>
    </message>
    <message>
        <source>About program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Ready for connect</source>
        <translation>Готов к подключению</translation>
    </message>
    <message>
        <source>Ready!</source>
        <translation>Готов!</translation>
    </message>
    <message>
        <source>Establishing an HDLC connection...</source>
        <translation>Установка HDLC-соединения...</translation>
    </message>
    <message>
        <source>Establishing an DLMS connection...</source>
        <translation>Установление DLMS-соединения...</translation>
    </message>
    <message>
        <source>Close connection...</source>
        <translation>Соединение закрыто...</translation>
    </message>
    <message>
        <source>Executing command</source>
        <translation>Выполнение команды</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>Чтение данных</translation>
    </message>
    <message>
        <source>Writing data</source>
        <translation>Запись данных</translation>
    </message>
    <message>
        <source>Executing method</source>
        <translation>Выполнение метода</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Мониторинг</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
    <message>
        <source>Commands que</source>
        <translation>Очередь команд</translation>
    </message>
    <message>
        <source>The user manual file isn&apos;t found.</source>
        <translation>Файл руководства пользователя не найден.</translation>
    </message>
    <message>
        <source>The collection was saved, but its patterns or client address no longer match the connected meter. The meter stays not ready.</source>
        <translation>Коллекция сохранена, но её шаблоны или адрес клиента больше не соответствуют подключённому счётчику. Счётчик остаётся не готовым.</translation>
    </message>
    <message numerus="yes">
        <source>%1: no answer from the meter yet, waiting at most %n s more</source>
        <translation>
            <numerusform>%1: счётчик пока не ответил, ожидание ещё не более %n секунды</numerusform>
            <numerusform>%1: счётчик пока не ответил, ожидание ещё не более %n секунд</numerusform>
            <numerusform>%1: счётчик пока не ответил, ожидание ещё не более %n секунд</numerusform>
        </translation>
    </message>
    <message>
        <source>No dictionary collection matches the connected meter, so its pages stay disabled. Close the connection, or open it again to build a collection.</source>
        <translation>Ни одна коллекция справочника не подходит к подключённому счётчику, поэтому его страницы недоступны. Закройте соединение или откройте его снова, чтобы построить коллекцию.</translation>
    </message>
    <message>
        <source>Device objects</source>
        <translation>Объекты устройства</translation>
    </message>
</context>
<context>
    <name>OneLineFields</name>
    <message>
        <source>Not taken: this field does not take that text.</source>
        <translation>Не принято: это поле не принимает такой текст.</translation>
    </message>
</context>
<context>
    <name>ProfileGenericModel</name>
    <message>
        <source>The dictionary with the new capture objects could not be saved</source>
        <translation>Не удалось сохранить словарь с новыми захватываемыми объектами</translation>
    </message>
    <message>
        <source>Description missing</source>
        <translation>Описание отсутствует</translation>
    </message>
    <message>
        <source>Status: 0x%1. Count of events: %2</source>
        <translation>Статус: 0x%1. Количество событий: %2</translation>
    </message>
    <message>
        <source>%1: the meter sent %2 entries for the %3 asked; the last %4 were not taken</source>
        <translation>%1: счётчик прислал записей: %2 вместо запрошенных %3; последние (%4) не приняты</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>failed to open style file &quot;%1&quot;</source>
        <translation>не удалось открыть файл стиля &quot;%1&quot;</translation>
    </message>
    <message>
        <source>incorrect file format</source>
        <translation>некорректный формат файла</translation>
    </message>
    <message>
        <source>incorrect tag %1</source>
        <translation>некорректный тег %1</translation>
    </message>
    <message>
        <source>incorrect or missing attribute %1</source>
        <translation>некорректный или отсутствующий атрибут %1</translation>
    </message>
    <message>
        <source>incorrect tag name, expected &quot;color&quot;</source>
        <translation>некорректное имя тега, ожидается &quot;color&quot;</translation>
    </message>
    <message>
        <source>missing tag</source>
        <translation>отсутствует тег</translation>
    </message>
    <message>
        <source>failed to open file &quot;%1&quot;</source>
        <translation>не удалось открыть файл &quot;%1&quot;</translation>
    </message>
    <message>
        <source>failed to open XML file &quot;%1&quot;</source>
        <translation>не удалось открыть XML-файл &quot;%1&quot;</translation>
    </message>
    <message>
        <source>dictionary loading error %1</source>
        <translation>ошибка загрузки словаря %1</translation>
    </message>
    <message>
        <source>missing required attributes: &apos;obis&apos;, &apos;class&apos;, &apos;version&apos;</source>
        <translation>отсутствуют обязательные атрибуты: &apos;obis&apos;, &apos;class&apos;, &apos;version&apos;</translation>
    </message>
    <message>
        <source>unknown tag %1</source>
        <translation>неизвестный тег %1</translation>
    </message>
    <message>
        <source>the &apos;num&apos; attribute is missing or has an invalid value</source>
        <translation>атрибут &apos;num&apos; отсутствует или имеет недопустимое значение</translation>
    </message>
    <message>
        <source>invalid tag %1</source>
        <translation>недопустимый тег %1</translation>
    </message>
    <message>
        <source>missing required attribute &apos;num&apos;</source>
        <translation>отсутствует обязательный атрибут &apos;num&apos;</translation>
    </message>
    <message>
        <source>missing attribute &apos;access&apos;</source>
        <translation>отсутствует атрибут &apos;access&apos;</translation>
    </message>
    <message>
        <source>missing required attribute</source>
        <translation>отсутствует обязательный атрибут</translation>
    </message>
    <message>
        <source>object %1 of dictionary &quot;%2&quot; holds an attribute or method numbered 0; file &quot;%3&quot; is not written</source>
        <translation>объект %1 словаря &quot;%2&quot; содержит атрибут или метод с номером 0; файл &quot;%3&quot; не записан</translation>
    </message>
    <message>
        <source>failed to open file &quot;%1&quot; to write dictionaries!</source>
        <translation>не удалось открыть файл &quot;%1&quot; для записи словарей!</translation>
    </message>
    <message>
        <source>failed to write dictionaries to file &quot;%1&quot;: %2</source>
        <translation>не удалось записать словари в файл &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Class %0</source>
        <translation>Класс %0</translation>
    </message>
    <message>
        <source>file &quot;%1&quot; is not rewritten: some of its dictionaries failed to load and would be lost</source>
        <translation>файл &quot;%1&quot; не перезаписан: часть его словарей не загрузилась и была бы потеряна</translation>
    </message>
    <message>
        <source>failed to delete file &quot;%1&quot;: %2</source>
        <translation>не удалось удалить файл &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Type %0</source>
        <translation>Тип %0</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>object %1</source>
        <translation>объект %1</translation>
    </message>
    <message>
        <source>%1 of object %2</source>
        <translation>%1 объекта %2</translation>
    </message>
    <message>
        <source>text that is not valid %1</source>
        <translation>текст, недопустимый в кодировке %1</translation>
    </message>
    <message>
        <source>file &quot;%1&quot; is not read whole and will not be rewritten: %2</source>
        <translation>файл &quot;%1&quot; прочитан не полностью и не будет перезаписан: %2</translation>
    </message>
    <message>
        <source>file &quot;%1&quot; is not rewritten: it was not read whole (%2) and what was not read would be lost</source>
        <translation>файл &quot;%1&quot; не перезаписан: он прочитан не полностью (%2), и непрочитанное было бы потеряно</translation>
    </message>
    <message>
        <source>File saved successfully!</source>
        <translation>Файл успешно сохранён!</translation>
    </message>
    <message>
        <source>Failed to write file!<byte value="xd"/>
Error: %1</source>
        <translation>Не удалось записать файл!<byte value="xd"/>
Ошибка: %1</translation>
    </message>
    <message>
        <source>Date the report was uploaded:</source>
        <translation>Дата выгрузки отчёта:</translation>
    </message>
    <message>
        <source>Device developer:</source>
        <translation>Производитель устройства:</translation>
    </message>
    <message>
        <source>Device model:</source>
        <translation>Модель устройства:</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Серийный номер:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Версия прошивки:</translation>
    </message>
    <message>
        <source>Entries in use:</source>
        <translation>Используется записей:</translation>
    </message>
    <message>
        <source>not read</source>
        <translation>не прочитано</translation>
    </message>
    <message>
        <source>No records available</source>
        <translation>Записи отсутствуют</translation>
    </message>
    <message>
        <source>Entries %1 to %2 were not read.</source>
        <translation>Записи с %1 по %2 не прочитаны.</translation>
    </message>
    <message>
        <source>file &quot;%1&quot; is not rewritten: it was changed on disk after it was loaded; load the dictionaries again and repeat the change</source>
        <translation>файл &quot;%1&quot; не перезаписан: он изменился на диске после загрузки; загрузите словари заново и повторите изменение</translation>
    </message>
    <message>
        <source>file &quot;%1&quot; is not rewritten: %2</source>
        <translation>файл &quot;%1&quot; не перезаписан: %2</translation>
    </message>
    <message>
        <source>the dictionaries could not be written</source>
        <translation>словари не удалось записать</translation>
    </message>
    <message>
        <source>the new file would not be well-formed XML (%1)</source>
        <translation>новый файл не был бы правильным XML (%1)</translation>
    </message>
    <message>
        <source>the new file does not read back as saved (dictionary &quot;%1&quot;)</source>
        <translation>новый файл читается не так, как был сохранён (словарь &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>the new file does not read back as saved</source>
        <translation>новый файл читается не так, как был сохранён</translation>
    </message>
    <message>
        <source>a comment at line %1</source>
        <translation>комментарий в строке %1</translation>
    </message>
    <message>
        <source>a processing instruction at line %1</source>
        <translation>инструкция обработки в строке %1</translation>
    </message>
    <message>
        <source>a document type declaration at line %1</source>
        <translation>объявление типа документа в строке %1</translation>
    </message>
    <message>
        <source>the text &quot;%1&quot;</source>
        <translation>текст &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the entity &amp;%1; at line %2 is not declared</source>
        <translation>сущность &amp;%1; в строке %2 не объявлена</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>a rewrite would not give back %1 at line %2</source>
        <translation>при перезаписи пропало бы %1 в строке %2</translation>
    </message>
    <message>
        <source>a rewrite would add %1 after line %2</source>
        <translation>при перезаписи добавилось бы %1 после строки %2</translation>
    </message>
    <message>
        <source>the writer refuses what was read</source>
        <translation>записать прочитанное невозможно</translation>
    </message>
    <message>
        <source>a rewrite would not be well-formed XML (%1)</source>
        <translation>перезаписанный файл не был бы правильным XML (%1)</translation>
    </message>
    <message>
        <source>character %1 at line %2, which XML cannot hold</source>
        <translation>символ %1 в строке %2, который XML не может содержать</translation>
    </message>
    <message>
        <source>reference %1 at line %2 to a character XML cannot hold</source>
        <translation>ссылка %1 в строке %2 на символ, который XML не может содержать</translation>
    </message>
    <message>
        <source>&lt;%1&gt; at line %2 holds blanks alone, which read as empty</source>
        <translation>&lt;%1&gt; в строке %2 содержит только пробелы, которые читаются как пустое значение</translation>
    </message>
    <message>
        <source>character %1, which XML cannot hold</source>
        <translation>символ %1, который XML не может содержать</translation>
    </message>
    <message>
        <source>blanks alone, which read back as empty</source>
        <translation>только пробелы, которые читаются обратно как пустое значение</translation>
    </message>
    <message>
        <source>the %1 of object %2</source>
        <translation>%1 объекта %2</translation>
    </message>
    <message>
        <source>the description of attribute %1 of object %2</source>
        <translation>описание атрибута %1 объекта %2</translation>
    </message>
    <message>
        <source>entry %1 of &lt;%2&gt; of attribute %3 of object %4</source>
        <translation>элемент %1 в &lt;%2&gt; атрибута %3 объекта %4</translation>
    </message>
    <message>
        <source>the description of method %1 of object %2</source>
        <translation>описание метода %1 объекта %2</translation>
    </message>
    <message>
        <source>%1 of dictionary &quot;%2&quot; holds %3; file &quot;%4&quot; is not written</source>
        <translation>%1 словаря &quot;%2&quot; содержит %3; файл &quot;%4&quot; не записан</translation>
    </message>
    <message>
        <source>removed &quot;%1&quot;, left by a save of &quot;%2&quot; that was cut short</source>
        <translation>удалён файл &quot;%1&quot;, оставшийся от прерванного сохранения &quot;%2&quot;</translation>
    </message>
    <message>
        <source>file &quot;%1&quot; is not rewritten: another instance of the program is saving it; repeat the change</source>
        <translation>файл &quot;%1&quot; не перезаписан: его сохраняет другой экземпляр программы; повторите изменение</translation>
    </message>
    <message>
        <source>unknown element &lt;%1&gt; at line %2 in %3</source>
        <translation>неизвестный элемент &lt;%1&gt; в строке %2 в %3</translation>
    </message>
    <message>
        <source>unknown attribute &quot;%1&quot; at line %2 in %3</source>
        <translation>неизвестный атрибут &quot;%1&quot; в строке %2 в %3</translation>
    </message>
    <message>
        <source>unknown text at line %1 in %2</source>
        <translation>неизвестный текст в строке %1 в %2</translation>
    </message>
    <message>
        <source>a second &lt;%1&gt; at line %2 in %3</source>
        <translation>второй &lt;%1&gt; в строке %2 в %3</translation>
    </message>
    <message>
        <source>two objects with the logical name %1, the second at line %2</source>
        <translation>два объекта с логическим именем %1, второй в строке %2</translation>
    </message>
    <message>
        <source>two attributes numbered %1 in object %2, the second at line %3</source>
        <translation>два атрибута с номером %1 в объекте %2, второй в строке %3</translation>
    </message>
    <message>
        <source>two methods numbered %1 in object %2, the second at line %3</source>
        <translation>два метода с номером %1 в объекте %2, второй в строке %3</translation>
    </message>
    <message>
        <source>two entries for %1 in %2, the second at line %3</source>
        <translation>две записи для %1 в %2, вторая в строке %3</translation>
    </message>
    <message>
        <source>the root element &lt;%1&gt; at line %2 is not &lt;dictionaries&gt;</source>
        <translation>корневой элемент &lt;%1&gt; в строке %2 не является &lt;dictionaries&gt;</translation>
    </message>
    <message>
        <source>the dictionary at line %1 failed to load</source>
        <translation>словарь в строке %1 не загружен</translation>
    </message>
    <message>
        <source>the dictionary at line %1 failed to load: %2</source>
        <translation>словарь в строке %1 не загружен: %2</translation>
    </message>
    <message>
        <source>%1=&quot;%2&quot; at line %3 in %4 is not a number in its range</source>
        <translation>%1=&quot;%2&quot; в строке %3 в %4 не является числом допустимого диапазона</translation>
    </message>
    <message>
        <source>&quot;%1&quot; at line %2 in %3 is not a number in its range</source>
        <translation>&quot;%1&quot; в строке %2 в %3 не является числом допустимого диапазона</translation>
    </message>
    <message>
        <source>%1=&quot;%2&quot; at line %3 in %4 is not a logical name</source>
        <translation>%1=&quot;%2&quot; в строке %3 в %4 не является логическим именем</translation>
    </message>
    <message>
        <source>text that is not valid %1 at line %2</source>
        <translation>текст, недопустимый в кодировке %1, в строке %2</translation>
    </message>
</context>
<context>
    <name>QuestionBox</name>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>RegisterActivationAssignmentModel</name>
    <message>
        <source>Class</source>
        <translation>Класс</translation>
    </message>
    <message>
        <source>Obis</source>
        <translation>Obis</translation>
    </message>
</context>
<context>
    <name>RegisterActivationMaskModel</name>
    <message>
        <source>Mask name</source>
        <translation>Название маски</translation>
    </message>
    <message>
        <source>List of indexes</source>
        <translation>Список индексов</translation>
    </message>
</context>
<context>
    <name>RegisterAndDataViewModel</name>
    <message>
        <source>Parameter name</source>
        <translation>Название параметра</translation>
    </message>
    <message>
        <source>Parameter value</source>
        <translation>Значение параметра</translation>
    </message>
    <message>
        <source>object {%0} has an invalid class</source>
        <translation>объект {%0} имеет недопустимый класс</translation>
    </message>
    <message>
        <source>Column %0</source>
        <translation>Столбец %0</translation>
    </message>
</context>
<context>
    <name>SecretVisibility</name>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
</context>
<context>
    <name>SettingConnection</name>
    <message>
        <source>Data timeout (s)</source>
        <translation>Время ожидания данных (с)</translation>
    </message>
    <message>
        <source>Baud rate ​​(bit/s)</source>
        <translation>Скорость обмена ​​(бит/с)</translation>
    </message>
    <message>
        <source>Data bits</source>
        <translation>Биты данных</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Чётность</translation>
    </message>
    <message>
        <source>Stop bits</source>
        <translation>Стоповые биты</translation>
    </message>
    <message>
        <source>COM port settings</source>
        <translation>Настройки COM-порта</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>even</source>
        <translation>чёт</translation>
    </message>
    <message>
        <source>odd</source>
        <translation>нечёт</translation>
    </message>
    <message>
        <source>space</source>
        <translation>пробел</translation>
    </message>
    <message>
        <source>mark</source>
        <translation>маркер</translation>
    </message>
</context>
<context>
    <name>SettingDlms</name>
    <message>
        <source>Maximum APDU size(bit):</source>
        <translation>Максимальный размер APDU (байт):</translation>
    </message>
    <message>
        <source>Keep alive message enabled</source>
        <translation>Поддерживать соединение открытым</translation>
    </message>
    <message>
        <source>Keep alive interval(sec):</source>
        <translation>Интервал отправки сообщения (сек):</translation>
    </message>
    <message>
        <source>DLMS parameters</source>
        <translation>Параметры DLMS</translation>
    </message>
</context>
<context>
    <name>SettingHdlc</name>
    <message>
        <source>Frame settings</source>
        <translation>Параметры кадра</translation>
    </message>
    <message>
        <source>Max payload size in transmit (byte):</source>
        <translation>Макс. размер данных при передаче (байт):</translation>
    </message>
    <message>
        <source>Max payload size in receive (byte):</source>
        <translation>Макс. размер данных при приёме (байт):</translation>
    </message>
    <message>
        <source>Window size in transmit:</source>
        <translation>Размер окна при передаче:</translation>
    </message>
    <message>
        <source>Window size in receive:</source>
        <translation>Размер окна при приёме:</translation>
    </message>
    <message>
        <source>HDLC settings</source>
        <translation>Параметры HDLC</translation>
    </message>
    <message>
        <source>Read Not Ready(RNR) timeout (sec):</source>
        <translation>Тайм-аут неготовности (RNR) (сек):</translation>
    </message>
    <message>
        <source>Repeat count:</source>
        <translation>Количество повторов:</translation>
    </message>
    <message>
        <source>HDLC parameters</source>
        <translation>Параметры HDLC</translation>
    </message>
</context>
<context>
    <name>SettingInterface</name>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Always display obis codes</source>
        <translation>Отображать OBIS  код в описании</translation>
    </message>
    <message>
        <source>Limit the maximum number of monitoring blocks</source>
        <translation>Ограничение максимального количества блоков мониторинга</translation>
    </message>
    <message>
        <source>Setting the maximum number of blocks</source>
        <translation>Установка максимального количества блоков</translation>
    </message>
    <message>
        <source>Number of blocks</source>
        <translation>Количество блоков</translation>
    </message>
    <message>
        <source>Interface settings</source>
        <translation>Настройка интерфейса</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Темная</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Розовая</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Системный</translation>
    </message>
</context>
<context>
    <name>SettingProfileGeneric</name>
    <message>
        <source>Read Capture Object</source>
        <translation>Читать объекты захвата</translation>
    </message>
    <message>
        <source>Read depth profile generic</source>
        <translation>Читать глубину профиля</translation>
    </message>
    <message>
        <source>Read count of profile generic entries</source>
        <translation>Читать количество записей профиля</translation>
    </message>
    <message>
        <source>Read profile generic by entry</source>
        <translation>Читать профиль по записям</translation>
    </message>
    <message>
        <source>Reading profile generic by entry</source>
        <translation>Чтение профиля по записям</translation>
    </message>
    <message>
        <source>The number of entries to be read:</source>
        <translation>Количество читаемых записей:</translation>
    </message>
    <message>
        <source>Profile generic settings</source>
        <translation>Настройки чтения профилей</translation>
    </message>
</context>
<context>
    <name>SettingTcpConnection</name>
    <message>
        <source>Data wait time (s)</source>
        <translation>Время ожидания данных (с)</translation>
    </message>
    <message>
        <source>Don&apos;t use system proxy settings</source>
        <translation>Не использовать системные настройки прокси</translation>
    </message>
    <message>
        <source>TCP connection settings</source>
        <translation>Настройки TCP-соединения</translation>
    </message>
</context>
<context>
    <name>SignalQuality</name>
    <message>
        <source>(-113 dBm or less)</source>
        <translation>(-113 дБм или меньше)</translation>
    </message>
    <message>
        <source>(-51 dBm or more)</source>
        <translation>(-51 дБм или больше)</translation>
    </message>
    <message>
        <source>(not known)</source>
        <translation>(неизвестно)</translation>
    </message>
    <message>
        <source>(%1 dBm)</source>
        <translation>(%1 дБм)</translation>
    </message>
</context>
<context>
    <name>SpecialDaysModel</name>
    <message>
        <source>Entry %0: &quot;%1&quot; is not a whole number.</source>
        <translation>Запись %0: «%1» не целое число.</translation>
    </message>
    <message>
        <source>Day id</source>
        <translation>ID дня</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Месяц</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
    <message>
        <source>Incorrect file type!</source>
        <translation>Неверный тип файла!</translation>
    </message>
    <message>
        <source>Incorrect version of the file!</source>
        <translation>Неверная версия файла!</translation>
    </message>
    <message>
        <source>An array of data is expected!</source>
        <translation>Ожидается массив данных!</translation>
    </message>
    <message>
        <source>Incorrect data!</source>
        <translation>Некорректные данные!</translation>
    </message>
    <message>
        <source>Day %0</source>
        <translation>День %0</translation>
    </message>
    <message>
        <source>Column %0</source>
        <translation>Столбец %0</translation>
    </message>
    <message>
        <source>Row %0: all fields must be completed!</source>
        <translation>Строка %0: все поля должны быть заполнены!</translation>
    </message>
    <message>
        <source>Row %0: incorrect data entered!</source>
        <translation>Строка %0: введены некорректные данные!</translation>
    </message>
    <message>
        <source>The file holds %0 entries; the table holds at most %1.</source>
        <translation>Записей в файле: %0; таблица вмещает не более %1.</translation>
    </message>
    <message>
        <source>Entry %0: the day of %1 does not exist.</source>
        <translation>Запись %0: дня в дате %1 не существует.</translation>
    </message>
    <message>
        <source>Entry %0: the month of %1 does not exist.</source>
        <translation>Запись %0: месяца в дате %1 не существует.</translation>
    </message>
    <message>
        <source>Last day of month</source>
        <translation>Последний день месяца</translation>
    </message>
    <message>
        <source>Second-to-last day of month</source>
        <translation>Предпоследний день месяца</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Quarn DLMS meter configurator</source>
        <translation>Конфигуратор счетчиков Кварн DLMS</translation>
    </message>
</context>
<context>
    <name>Utils::ExcelBook</name>
    <message>
        <source>The table has %1 rows, more than the %2 left on the worksheet (a worksheet holds %3 rows): nothing was saved.</source>
        <translation>Строк в таблице: %1, а на листе осталось место лишь для %2 (всего строк на листе: %3): ничего не сохранено.</translation>
    </message>
    <message>
        <source>Part of the report falls beyond the %1 rows and %2 columns of a worksheet: nothing was saved.</source>
        <translation>Часть отчёта выходит за пределы листа (строк: %1, столбцов: %2): ничего не сохранено.</translation>
    </message>
</context>
<context>
    <name>Utils::LogFile</name>
    <message>
        <source>Cannot write the log file %1: %2</source>
        <translation>Не удаётся записать файл журнала %1: %2</translation>
    </message>
    <message>
        <source>The log has reached its size limit: frames are left out of it from here on. The serial monitor still shows every frame.</source>
        <translation>Журнал достиг предельного размера: далее кадры в него не записываются. Панель «Мониторинг» по-прежнему показывает каждый кадр.</translation>
    </message>
    <message>
        <source>The log has reached its size limit: messages are left out of it from here on. The history pane still shows them.</source>
        <translation>Журнал достиг предельного размера: далее сообщения в него не записываются. Панель «История» по-прежнему их показывает.</translation>
    </message>
    <message>
        <source>Frames left out of this log: %1.</source>
        <translation>Кадров не записано в этот журнал: %1.</translation>
    </message>
    <message>
        <source>Messages left out of this log: %1.</source>
        <translation>Сообщений не записано в этот журнал: %1.</translation>
    </message>
    <message>
        <source>Lines that could not be written to this log: %1.</source>
        <translation>Строк, которые не удалось записать в этот журнал: %1.</translation>
    </message>
</context>
<context>
    <name>VPPFactorsModel</name>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Phase %0</source>
        <translation>Фаза %0</translation>
    </message>
    <message>
        <source>voltageHW</source>
        <translation>Напряжение RMS</translation>
    </message>
    <message>
        <source>voltage</source>
        <translation>Напряжение Vpp</translation>
    </message>
    <message>
        <source>gain calibration factor</source>
        <translation>Усиление</translation>
    </message>
    <message>
        <source>shift calibration factor</source>
        <translation>Смещение</translation>
    </message>
</context>
<context>
    <name>VectorDiagram</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Vector diagram</source>
        <translation>Векторная диаграмма</translation>
    </message>
</context>
<context>
    <name>WidgetAccessSetting</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>⚠ Warning</source>
        <translation>⚠ Предупреждение</translation>
    </message>
    <message>
        <source>&lt;b&gt;After changing passwords, special attention should be paid to their preservation (memorization).&lt;br&gt; Restoring access to the counter via the interface is only possible when contacting the manufacturer&apos;s service center.&lt;/b&gt;</source>
        <translation>&lt;b&gt;После смены паролей необходимо особое внимание уделить их сохранности (запоминанию).&lt;br&gt; Восстановление доступа к счетчику по интерфейсу возможно только при обращении в сервисный центр производителя.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Access settings</source>
        <translation>Настройки доступа</translation>
    </message>
    <message>
        <source>Secret (password)</source>
        <translation>Секрет (пароль)</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>The secret is empty.</source>
        <translation>Секрет пуст.</translation>
    </message>
    <message>
        <source>The secret must consist of 1 to %1 digits.</source>
        <translation>Секрет должен состоять из 1–%1 цифр.</translation>
    </message>
    <message>
        <source>The secret may hold ASCII characters only: the login cannot send any other.</source>
        <translation>Секрет может содержать только символы ASCII: другие символы программа не сможет передать при входе.</translation>
    </message>
    <message>
        <source>The secret was not written. %1</source>
        <translation>Секрет не записан. %1</translation>
    </message>
    <message>
        <source>The meter sent a secret that is not a string: it is not shown.</source>
        <translation>Прибор учета прислал секрет, который не является строкой: он не показан.</translation>
    </message>
    <message>
        <source>%0: the secret was not read: the meter is not ready.</source>
        <translation>%0: секрет не прочитан: прибор учета не готов.</translation>
    </message>
    <message>
        <source>This client may not read the secret (attribute 7) of this association.</source>
        <translation>Этому клиенту не разрешено читать секрет (атрибут 7) этой ассоциации.</translation>
    </message>
</context>
<context>
    <name>WidgetCalibration</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Calibration factors</source>
        <translation>Калибровочные коэффициенты</translation>
    </message>
    <message>
        <source>Start current factor</source>
        <translation>Коэффициент стартового тока</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Temperature factor</source>
        <translation>Температурный коэффициент</translation>
    </message>
    <message>
        <source>Calibrate VPP</source>
        <translation>Калибровка VPP</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>%1: not read whole; read it from the meter again.</source>
        <translation>%1: прочитаны не полностью; прочитайте их из счётчика ещё раз.</translation>
    </message>
</context>
<context>
    <name>WidgetConfigModules</name>
    <message>
        <source>Configuring communication modules</source>
        <translation>Настройка модулей связи</translation>
    </message>
</context>
<context>
    <name>WidgetConfigurationGSM</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Access point parameters</source>
        <translation>Параметры точки доступа</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>APN login</source>
        <translation>Логин APN</translation>
    </message>
    <message>
        <source>APN password</source>
        <translation>Пароль APN</translation>
    </message>
    <message>
        <source>Operating mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>TCP server IP address</source>
        <translation>IP-адрес TCP-сервера</translation>
    </message>
    <message>
        <source>TCP port of the server</source>
        <translation>TCP-порт сервера</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Network status</source>
        <translation>Состояние сети</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние подключения</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>Качество сигнала</translation>
    </message>
    <message>
        <source>Continuously</source>
        <translation>Непрерывно</translation>
    </message>
    <message>
        <source>Additional settings</source>
        <translation>Дополнительные настройки</translation>
    </message>
    <message>
        <source>IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>Welcome message enable</source>
        <translation>Приветственное сообщение</translation>
    </message>
    <message>
        <source>Welcome message timeout, min</source>
        <translation>Тайм-аут приветственного сообщения, мин</translation>
    </message>
    <message>
        <source>Ping request timeout, min</source>
        <translation>Тайм-аут ping-запроса, мин</translation>
    </message>
    <message>
        <source>Modem version software</source>
        <translation>Версия ПО модема</translation>
    </message>
    <message>
        <source>SIM type</source>
        <translation>Тип SIM</translation>
    </message>
    <message>
        <source>ICCID</source>
        <translation>ICCID</translation>
    </message>
    <message>
        <source>Actual IP</source>
        <translation>Текущий IP</translation>
    </message>
    <message>
        <source>Module restart period, min</source>
        <translation>Период перезапуска модуля, мин</translation>
    </message>
    <message>
        <source>Forwarding GSM ↔ RS-485</source>
        <translation>Переадресация GSM ↔ RS-485</translation>
    </message>
    <message>
        <source>Forwarding GSM ↔ RF</source>
        <translation>Переадресация GSM ↔ RF</translation>
    </message>
    <message>
        <source>SMS commands</source>
        <translation>SMS-команды</translation>
    </message>
    <message>
        <source>Handling enable</source>
        <translation>Обработка включена</translation>
    </message>
    <message>
        <source>Use white list</source>
        <translation>Использовать белый список</translation>
    </message>
    <message>
        <source>Trusted phone 1</source>
        <translation>Доверенный номер 1</translation>
    </message>
    <message>
        <source>Trusted phone 2</source>
        <translation>Доверенный номер 2</translation>
    </message>
    <message>
        <source>Trusted phone 3</source>
        <translation>Доверенный номер 3</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Перезагрузить</translation>
    </message>
    <message>
        <source>GSM</source>
        <translation>GSM</translation>
    </message>
    <message>
        <source>Not registered</source>
        <translation>Не зарегистрирован</translation>
    </message>
    <message>
        <source>Registered, home network</source>
        <translation>Зарегистрирован, домашняя сеть</translation>
    </message>
    <message>
        <source>Not registered, but MT is currently searching a new operator to register to</source>
        <translation>Не зарегистрирован, модем ищет оператора для регистрации</translation>
    </message>
    <message>
        <source>Registration denied</source>
        <translation>В регистрации отказано</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Registered, roaming</source>
        <translation>Зарегистрирован, роуминг</translation>
    </message>
    <message>
        <source>Mode %1</source>
        <translation>Режим %1</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Клиент</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>Connection disabled</source>
        <translation>Соединение отключено</translation>
    </message>
    <message>
        <source>The mode of sending SMS from trusted numbers is activated. At least one trusted number must be specified</source>
        <translation>Включён режим приёма SMS с доверенных номеров. Необходимо указать хотя бы один доверенный номер</translation>
    </message>
    <message>
        <source>Module reboot started</source>
        <translation>Перезагрузка модуля запущена</translation>
    </message>
    <message>
        <source>Failed to execute method</source>
        <translation>Не удалось выполнить метод</translation>
    </message>
    <message>
        <source>Save the APN password and the SMS password in the file too? Anyone who can read the file will see them.</source>
        <translation>Сохранить в файл также пароль APN и пароль SMS? Их увидит любой, кто может прочитать файл.</translation>
    </message>
    <message>
        <source>Failed to open file for writing</source>
        <translation>Не удалось открыть файл для записи</translation>
    </message>
    <message>
        <source>Failed to write the file %1: %2</source>
        <translation>Не удалось записать файл %1: %2</translation>
    </message>
    <message>
        <source>Failed to load json file: the member &quot;%1&quot; is not valid</source>
        <translation>Не удалось загрузить файл JSON: элемент «%1» недопустим</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Не удалось открыть файл</translation>
    </message>
    <message>
        <source>Failed to load json file</source>
        <translation>Не удалось загрузить файл JSON</translation>
    </message>
    <message>
        <source>SIM type %1</source>
        <translation>Тип SIM %1</translation>
    </message>
    <message>
        <source>six digits</source>
        <translation>шесть цифр</translation>
    </message>
</context>
<context>
    <name>WidgetConfigurationNbIoT</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Access point parameters</source>
        <translation>Параметры точки доступа</translation>
    </message>
    <message>
        <source>APN</source>
        <translation>APN</translation>
    </message>
    <message>
        <source>APN login</source>
        <translation>Логин APN</translation>
    </message>
    <message>
        <source>APN password</source>
        <translation>Пароль APN</translation>
    </message>
    <message>
        <source>TCP server IP address</source>
        <translation>IP-адрес TCP-сервера</translation>
    </message>
    <message>
        <source>TCP port of the server</source>
        <translation>TCP-порт сервера</translation>
    </message>
    <message>
        <source>Operating mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>Preferred network type</source>
        <translation>Приоритетный тип сети</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Network status</source>
        <translation>Состояние сети</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Состояние соединения</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>Качество сигнала</translation>
    </message>
    <message>
        <source>Continuously</source>
        <translation>Непрерывно</translation>
    </message>
    <message>
        <source>Additional settings</source>
        <translation>Дополнительные настройки</translation>
    </message>
    <message>
        <source>IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>ICCID</source>
        <translation>ICCID</translation>
    </message>
    <message>
        <source>Network type</source>
        <translation>Тип сети</translation>
    </message>
    <message>
        <source>Actual IP address</source>
        <translation>Текущий IP-адрес</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Reboot module</source>
        <translation>Перезагрузить модуль</translation>
    </message>
    <message>
        <source>Nb-IoT</source>
        <translation>Nb-IoT</translation>
    </message>
    <message>
        <source>Mode %1</source>
        <translation>Режим %1</translation>
    </message>
    <message>
        <source>Type %1</source>
        <translation>Тип %1</translation>
    </message>
    <message>
        <source>Status %1</source>
        <translation>Статус %1</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Клиент</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>Connection disabled</source>
        <translation>Соединение отключено</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не подключён</translation>
    </message>
    <message>
        <source>Normal operation</source>
        <translation>Нормальная работа</translation>
    </message>
    <message>
        <source>Module error</source>
        <translation>Ошибка модуля</translation>
    </message>
    <message>
        <source>Failed to execute method</source>
        <translation>Не удалось выполнить метод</translation>
    </message>
    <message>
        <source>Module reboot started</source>
        <translation>Перезагрузка модуля начата</translation>
    </message>
    <message>
        <source>Write the APN password into the file as well? The file holds it in plain text.</source>
        <translation>Записать в файл и пароль APN? В файле он хранится открытым текстом.</translation>
    </message>
    <message>
        <source>Failed to open file for writing</source>
        <translation>Не удалось открыть файл для записи</translation>
    </message>
    <message>
        <source>Failed to write file</source>
        <translation>Не удалось записать файл</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Не удалось открыть файл</translation>
    </message>
    <message>
        <source>Failed to load json file</source>
        <translation>Не удалось загрузить файл json</translation>
    </message>
    <message>
        <source>Failed to load json file: the member &quot;%1&quot; is missing or holds no valid value.</source>
        <translation>Не удалось загрузить файл json: элемент «%1» отсутствует или содержит недопустимое значение.</translation>
    </message>
</context>
<context>
    <name>WidgetConfigurationRF</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>Основные настройки</translation>
    </message>
    <message>
        <source>Frequency on 1 channel, kHz</source>
        <translation>Частота на 1 канале, кГц</translation>
    </message>
    <message>
        <source>Power on 1 channel, %</source>
        <translation>Мощность на 1 канале, %</translation>
    </message>
    <message>
        <source>Frequency on 2 channel, kHz</source>
        <translation>Частота на 2 канале, кГц</translation>
    </message>
    <message>
        <source>Power on 2 channel, %</source>
        <translation>Мощность на 2 канале, %</translation>
    </message>
    <message>
        <source>Active channel number</source>
        <translation>Номер активного канала</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Retranslation settings</source>
        <translation>Настройки ретрансляции</translation>
    </message>
    <message>
        <source>Retranslation mode</source>
        <translation>Режим ретрансляции</translation>
    </message>
    <message>
        <source>Packet retranslation delay, msec</source>
        <translation>Задержка ретрансляции пакетов, мсек</translation>
    </message>
    <message>
        <source>Retranslation level</source>
        <translation>Уровень ретрансляции</translation>
    </message>
    <message>
        <source>Route direction</source>
        <translation>Проброс данных</translation>
    </message>
    <message>
        <source>RS-485 ↔ RF</source>
        <translation>RS-485 ↔ RF</translation>
    </message>
    <message>
        <source>it is not an octet-string</source>
        <translation>это не octet-string</translation>
    </message>
    <message>
        <source>it holds %1 bytes instead of %2</source>
        <translation>её размер в байтах — %1 вместо %2</translation>
    </message>
    <message>
        <source>its version %1 is not known</source>
        <translation>её версия %1 неизвестна</translation>
    </message>
    <message>
        <source>The record %1 (%2) cannot be read: %3. Its fields are emptied and it is not written.</source>
        <translation>Запись %1 (%2) не может быть прочитана: %3. Её поля очищены, и она не записывается.</translation>
    </message>
    <message>
        <source>the power code %1</source>
        <translation>код мощности %1</translation>
    </message>
</context>
<context>
    <name>WidgetConnection</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Информация об устройстве</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Производитель</translation>
    </message>
    <message>
        <source>Modification</source>
        <translation>Модификация</translation>
    </message>
    <message>
        <source>Firmware version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Current collection</source>
        <translation>Текущая коллекция</translation>
    </message>
    <message>
        <source>Connection properties</source>
        <translation>Параметры подключения</translation>
    </message>
    <message>
        <source>Connection interface</source>
        <translation>Интерфейс подключения</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Последовательный порт</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>IP port</source>
        <translation>IP-порт</translation>
    </message>
    <message>
        <source>Security level</source>
        <translation>Уровень доступа</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Server address (hex)</source>
        <translation>Адрес сервера (hex)</translation>
    </message>
    <message>
        <source>Logical</source>
        <translation>Логический</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Считать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Public client (without password)</source>
        <translation>Публичный клиент (без пароля)</translation>
    </message>
    <message>
        <source>Readout reader (low)</source>
        <translation>Считыватель показаний (низкий)</translation>
    </message>
    <message>
        <source>Configurator (high)</source>
        <translation>Конфигуратор (высокий)</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Разработчик</translation>
    </message>
    <message>
        <source>COM port</source>
        <translation>COM-порт</translation>
    </message>
    <message>
        <source>TCP connection</source>
        <translation>TCP-соединение</translation>
    </message>
    <message>
        <source>Physical</source>
        <translation>Физический</translation>
    </message>
    <message>
        <source>Empty serial number!</source>
        <translation>Не указан серийный номер!</translation>
    </message>
    <message>
        <source>Empty physical address!</source>
        <translation>Не указан физический адрес!</translation>
    </message>
    <message>
        <source>Failed to open selected interface.<byte value="xd"/>
Selected interface does not respond or it is busy.</source>
        <translation>Не удалось открыть выбранный интерфейс.<byte value="xd"/>
Выбранный интерфейс не отвечает или занят.</translation>
    </message>
    <message>
        <source>Failed to open HDLC connection.<byte value="xd"/>
Error: %0</source>
        <translation>Не удалось установить HDLC-соединение.<byte value="xd"/>
Ошибка: %0</translation>
    </message>
    <message>
        <source>Failed to open DLMS connection.<byte value="xd"/>
Error: %0</source>
        <translation>Не удалось установить DLMS-соединение.<byte value="xd"/>
Ошибка: %0</translation>
    </message>
    <message>
        <source>Failed to read physical address.<byte value="xd"/>
Selected interface does not respond or it is busy.<byte value="xd"/>
Error: %1</source>
        <translation>Не удалось считать физический адрес.<byte value="xd"/>
Выбранный интерфейс не отвечает или занят.<byte value="xd"/>
Ошибка: %1</translation>
    </message>
    <message>
        <source>authentication mechanism name not recognised</source>
        <translation>имя механизма аутентификации не распознано</translation>
    </message>
    <message>
        <source>authentication mechanism name required</source>
        <translation>требуется имя механизма аутентификации</translation>
    </message>
    <message>
        <source>authentication failure</source>
        <translation>ошибка аутентификации</translation>
    </message>
    <message>
        <source>authentication required</source>
        <translation>требуется аутентификация</translation>
    </message>
    <message>
        <source>Enter the IP address and the IP port of the meter.</source>
        <translation>Введите IP-адрес и IP-порт счётчика.</translation>
    </message>
    <message>
        <source>Invalid IP address: %0</source>
        <translation>Неверный IP-адрес: %0</translation>
    </message>
    <message>
        <source>Invalid IP port: %0</source>
        <translation>Неверный IP-порт: %0</translation>
    </message>
    <message>
        <source>The physical address must be from 0000 to 3FFF.</source>
        <translation>Физический адрес должен быть от 0000 до 3FFF.</translation>
    </message>
    <message>
        <source>The logical address must be from 0000 to 3FFF.</source>
        <translation>Логический адрес должен быть от 0000 до 3FFF.</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Подключение…</translation>
    </message>
    <message>
        <source>The meter does not respond.</source>
        <translation>Счётчик не отвечает.</translation>
    </message>
    <message>
        <source>authentication failed (%0)</source>
        <translation>аутентификация не пройдена (%0)</translation>
    </message>
    <message>
        <source>The connection to the meter was lost.</source>
        <translation>Связь со счётчиком потеряна.</translation>
    </message>
    <message>
        <source>The connection was closed.</source>
        <translation>Соединение закрыто.</translation>
    </message>
    <message>
        <source>The meter stopped answering; the connection was closed.</source>
        <translation>Счётчик перестал отвечать; соединение закрыто.</translation>
    </message>
    <message>
        <source>The meter refused to identify itself; the connection was closed.</source>
        <translation>Счётчик отказался идентифицировать себя; соединение закрыто.</translation>
    </message>
</context>
<context>
    <name>WidgetControls</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Discrete IO</source>
        <translation>Дискретные входы и выходы</translation>
    </message>
    <message>
        <source>Input 1</source>
        <translation>Вход 1</translation>
    </message>
    <message>
        <source>Output 1</source>
        <translation>Выход 1</translation>
    </message>
    <message>
        <source>Input 2</source>
        <translation>Вход 2</translation>
    </message>
    <message>
        <source>Output 2</source>
        <translation>Выход 2</translation>
    </message>
    <message>
        <source>Input 3</source>
        <translation>Вход 3</translation>
    </message>
    <message>
        <source>Output 3</source>
        <translation>Выход 3</translation>
    </message>
    <message>
        <source>Input 4</source>
        <translation>Вход 4</translation>
    </message>
    <message>
        <source>Output 4</source>
        <translation>Выход 4</translation>
    </message>
    <message>
        <source>Input 5</source>
        <translation>Вход 5</translation>
    </message>
    <message>
        <source>Output 5</source>
        <translation>Выход 5</translation>
    </message>
    <message>
        <source>Input 6</source>
        <translation>Вход 6</translation>
    </message>
    <message>
        <source>Output 6</source>
        <translation>Выход 6</translation>
    </message>
    <message>
        <source>Input 7</source>
        <translation>Вход 7</translation>
    </message>
    <message>
        <source>Output 7</source>
        <translation>Выход 7</translation>
    </message>
    <message>
        <source>Input 8</source>
        <translation>Вход 8</translation>
    </message>
    <message>
        <source>Output 8</source>
        <translation>Выход 8</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Управление</translation>
    </message>
</context>
<context>
    <name>WidgetCurrentEnergy</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Current value</source>
        <translation>Текущее значение</translation>
    </message>
    <message>
        <source>Values end of billing period</source>
        <translation>Значения на конец расчётного периода</translation>
    </message>
    <message>
        <source>Excel export</source>
        <translation>Экспорт в Excel</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Current values</source>
        <translation>Текущие значения</translation>
    </message>
    <message>
        <source>Values at the end of the last programmable billing period</source>
        <translation>Значения на конец последнего программируемого расчётного периода</translation>
    </message>
    <message>
        <source>Accumulated energy</source>
        <translation>Накопленная энергия</translation>
    </message>
</context>
<context>
    <name>WidgetCurrentValues</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Excel export</source>
        <translation>Экспорт в Excel</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Current values</source>
        <translation>Текущие значения</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceState</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Excel export</source>
        <translation>Экспорт в Excel</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>General data</source>
        <translation>Общие данные</translation>
    </message>
    <message>
        <source>Configuring and updating firmware</source>
        <translation>Конфигурирование и обновление ПО</translation>
    </message>
    <message>
        <source>Opening the case</source>
        <translation>Вскрытие корпуса</translation>
    </message>
    <message>
        <source>Opening the terminal block cover</source>
        <translation>Вскрытие крышки клеммной колодки</translation>
    </message>
    <message>
        <source>Magnetic field sensor</source>
        <translation>Датчик магнитного поля</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Реле</translation>
    </message>
    <message>
        <source>Status of the metering device</source>
        <translation>Состояние прибора учёта</translation>
    </message>
    <message>
        <source>Current relay status</source>
        <translation>Текущее состояние реле</translation>
    </message>
    <message>
        <source>Current relay mode</source>
        <translation>Текущий режим реле</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Замкнуто</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Разомкнуто</translation>
    </message>
    <message>
        <source>Lock is on</source>
        <translation>Блокировка включена</translation>
    </message>
    <message>
        <source>Lock is off</source>
        <translation>Блокировка выключена</translation>
    </message>
    <message>
        <source>Date the report was uploaded:</source>
        <translation>Дата выгрузки отчёта:</translation>
    </message>
    <message>
        <source>Device developer:</source>
        <translation>Производитель устройства:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Версия прошивки:</translation>
    </message>
</context>
<context>
    <name>WidgetDiagrams</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Continuously</source>
        <translation>Непрерывно</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Parameter name</source>
        <translation>Название параметра</translation>
    </message>
    <message>
        <source>Parameter value</source>
        <translation>Значение параметра</translation>
    </message>
    <message>
        <source>Diagrams</source>
        <translation>Диаграммы</translation>
    </message>
    <message>
        <source>%0: the meter&apos;s instantaneous profile captures none of the values the page shows; nothing was read.</source>
        <translation>%0: профиль мгновенных значений счётчика не захватывает ни одного из значений страницы; ничего не прочитано.</translation>
    </message>
</context>
<context>
    <name>WidgetDisconnectControl</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Relay lock</source>
        <translation>Блокировка реле</translation>
    </message>
    <message>
        <source>Relay lock status</source>
        <translation>Состояние блокировки реле</translation>
    </message>
    <message>
        <source>Hardware relay status</source>
        <translation>Аппаратная блокировка реле</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Blocking disabled</source>
        <translation>Блокировка выключена</translation>
    </message>
    <message>
        <source>Blocking enabled</source>
        <translation>Блокировка включена</translation>
    </message>
    <message>
        <source>Disconnect control</source>
        <translation>Управление отключением</translation>
    </message>
</context>
<context>
    <name>WidgetErrorLogging</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message numerus="yes">
        <source>The oldest lines were removed: the pane keeps at most %n lines.</source>
        <translation>
            <numerusform>Самые старые строки удалены: панель хранит не более %n строки.</numerusform>
            <numerusform>Самые старые строки удалены: панель хранит не более %n строк.</numerusform>
            <numerusform>Самые старые строки удалены: панель хранит не более %n строк.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WidgetLcd</name>
    <message>
        <source>Backlight mode</source>
        <translation>Режим подсветки</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Mode of operation by inactive buttons</source>
        <translation>Режим работы при неактивных кнопках</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Вкладка 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Вкладка 2</translation>
    </message>
    <message>
        <source>Deactivate mode</source>
        <translation>Режим отключен</translation>
    </message>
    <message>
        <source>Buttons mode</source>
        <translation>Режим кнопок</translation>
    </message>
    <message>
        <source>Autoscrolling mode</source>
        <translation>Режим автопрокрутки</translation>
    </message>
    <message>
        <source>Permanently off</source>
        <translation>Постоянно выключена</translation>
    </message>
    <message>
        <source>Permanently on</source>
        <translation>Постоянно включена</translation>
    </message>
    <message>
        <source>Mode button</source>
        <translation>По кнопке</translation>
    </message>
    <message>
        <source>Settings Lcd</source>
        <translation>Настройки ЖКИ</translation>
    </message>
    <message>
        <source>The mode was not written.</source>
        <translation>Режим не записан.</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Ничего не записано.</translation>
    </message>
    <message>
        <source>%1: choose the mode in every list before writing it. %2</source>
        <translation>%1: перед записью выберите режим в каждом списке. %2</translation>
    </message>
    <message>
        <source>The display mode the meter sent is not a byte: it is not shown.</source>
        <translation>Режим отображения, присланный прибором учета, не является байтом: он не показан.</translation>
    </message>
</context>
<context>
    <name>WidgetLimiters</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Limiters</source>
        <translation>Ограничители</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Duration, sec</source>
        <translation>Длительность, с</translation>
    </message>
    <message>
        <source>Electronic seal tamper switch</source>
        <translation>Датчик вскрытия электронной пломбы</translation>
    </message>
    <message>
        <source>%1, threshold</source>
        <translation>%1, порог</translation>
    </message>
    <message>
        <source>%1, duration</source>
        <translation>%1, длительность</translation>
    </message>
    <message>
        <source>Switches</source>
        <translation>Переключатели</translation>
    </message>
</context>
<context>
    <name>WidgetMeasurementProfiles</name>
    <message>
        <source>Measurement profiles</source>
        <translation>Профили измерений</translation>
    </message>
</context>
<context>
    <name>WidgetObjectSelector</name>
    <message>
        <source>Not supported for this class id %0</source>
        <translation>Не поддерживается для класса с идентификатором %0</translation>
    </message>
</context>
<context>
    <name>WidgetProfiles</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Вкладка 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Вкладка 2</translation>
    </message>
    <message>
        <source>Event journals</source>
        <translation>Журналы событий</translation>
    </message>
    <message>
        <source>Metrological journals</source>
        <translation>Метрологические журналы</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Прочие</translation>
    </message>
</context>
<context>
    <name>WidgetQueComands</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Cancel all</source>
        <translation>Отменить все</translation>
    </message>
</context>
<context>
    <name>WidgetSerialMonitor</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>address</source>
        <translation>адрес</translation>
    </message>
    <message>
        <source>class</source>
        <translation>класс</translation>
    </message>
    <message>
        <source>parameter:</source>
        <translation>параметр:</translation>
    </message>
    <message>
        <source>data</source>
        <translation>данные</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Event notification. Object: %0(%1), class: %2, data: %3</source>
        <translation>Уведомление о событии. Объект: %0(%1), класс: %2, данные: %3</translation>
    </message>
    <message>
        <source>Incorrect data entered!</source>
        <translation>Введены некорректные данные!</translation>
    </message>
</context>
<context>
    <name>WidgetServiceInfo</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Excel export</source>
        <translation>Экспорт в Excel</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>General information</source>
        <translation>Общая информация</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Save the secret data %1 (the access password on older firmware) in the file too? Anyone who can read the file will see it.</source>
        <translation>Сохранить в файле и секретные данные %1 (пароль доступа в старых прошивках)? Их увидит любой, кто сможет прочитать файл.</translation>
    </message>
</context>
<context>
    <name>WidgetSystemSettings</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Switch firmware</source>
        <translation>Переключить прошивку</translation>
    </message>
    <message>
        <source>Сurrent firmware</source>
        <translation>Выбранная прошивка</translation>
    </message>
    <message>
        <source>Event counters reset</source>
        <translation>Сброс счетчиков событий</translation>
    </message>
    <message>
        <source>Energy reset</source>
        <translation>Сброс энергии</translation>
    </message>
    <message>
        <source>Factory parameters</source>
        <translation>Заводские параметры</translation>
    </message>
    <message>
        <source>Factory init</source>
        <translation>Заводская инициализация</translation>
    </message>
    <message>
        <source>Restart device</source>
        <translation>Перезагрузить ПУ</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Data of the metering device</source>
        <translation>Данные прибора учета</translation>
    </message>
    <message>
        <source>EPQ options</source>
        <translation>Настройки ПКЭ</translation>
    </message>
    <message>
        <source>Accounting settings</source>
        <translation>Настройки учета</translation>
    </message>
    <message>
        <source>Initiative exit</source>
        <translation>Инициативный выход</translation>
    </message>
    <message>
        <source>Thresholds</source>
        <translation>Пороговые значения</translation>
    </message>
    <message>
        <source>Setting up the pulse output</source>
        <translation>Настройка импульсного выхода</translation>
    </message>
    <message>
        <source>Retransmission options</source>
        <translation>Настройка ретрансляции</translation>
    </message>
    <message>
        <source>The device will be restart.<byte value="xd"/>
The process may take some time.</source>
        <translation>Устройство будет перезагружено.
Процесс может занять некоторое время.</translation>
    </message>
    <message>
        <source>When changing the integration period, all accumulated data in the profile are cleared!
It is recommended to save the data before recording a new integration period.
Are you sure you want to change the integration period?</source>
        <translation>При изменении периода интегрирования все накопленные данные в профиле очищаются!
Перед записью нового периода интегрирования рекомендуется сохранить данные.
Вы уверены, что хотите изменить период интегрирования?</translation>
    </message>
    <message>
        <source>Service settings</source>
        <translation>Сервисные настройки</translation>
    </message>
    <message>
        <source>End of billing period</source>
        <translation>Окончание расчетного периода</translation>
    </message>
    <message>
        <source>Apply transformation ratios</source>
        <translation>Применять коэффициенты трансформации</translation>
    </message>
    <message>
        <source>Count of energy metering directions</source>
        <translation>Количество направлений учета энергии</translation>
    </message>
    <message>
        <source>Are you sure you want to reset to factory settings?</source>
        <translation>Вы уверены, что хотите сбросить настройки к заводским?</translation>
    </message>
    <message>
        <source>Factory initialization Reset all parameters to factory settings.<byte value="xd"/>
Are you sure you want to continue?</source>
        <translation>Заводская инициализация: сброс всех параметров к заводским настройкам.
Вы уверены, что хотите продолжить?</translation>
    </message>
    <message>
        <source>Are you sure you want to reset the accumulated energy values?</source>
        <translation>Вы уверены, что хотите сбросить накопленные значения энергии?</translation>
    </message>
    <message>
        <source>Are you sure you want to reset event counters?</source>
        <translation>Вы уверены, что хотите сбросить счетчики событий?</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Last day of month</source>
        <translation>Последний день месяца</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>День:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Время:</translation>
    </message>
    <message>
        <source>1 direction</source>
        <translation>1 направление</translation>
    </message>
    <message>
        <source>2 directions</source>
        <translation>2 направления</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Каждый день</translation>
    </message>
    <message>
        <source>Day %0</source>
        <translation>День %0</translation>
    </message>
</context>
<context>
    <name>WidgetTariffShedule</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Tariff schedule</source>
        <translation>Тарифное расписание</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Standart 1P</source>
        <translation>Стандарт 1Ф</translation>
    </message>
    <message>
        <source>Standart 3P</source>
        <translation>Стандарт 3Ф</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Activate passive shedule</source>
        <translation>Активировать пассивное расписание</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Прочитать</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Активный</translation>
    </message>
    <message>
        <source>Passive</source>
        <translation>Пассивный</translation>
    </message>
    <message>
        <source>%0: the passive calendar is active now.</source>
        <translation>%0: пассивный календарь активирован.</translation>
    </message>
    <message>
        <source>Fill the table</source>
        <translation>Заполните таблицу</translation>
    </message>
    <message>
        <source>Failed to open file for writing</source>
        <translation>Не удалось открыть файл для записи</translation>
    </message>
    <message>
        <source>Failed to write file</source>
        <translation>Не удалось записать файл</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Не удалось открыть файл</translation>
    </message>
    <message>
        <source>Failed to load json file</source>
        <translation>Не удалось загрузить файл json</translation>
    </message>
    <message>
        <source>The table holds at most %0 rows.</source>
        <translation>Таблица вмещает не более %0 строк.</translation>
    </message>
    <message>
        <source>The file holds %0 rows; the table holds at most %1.</source>
        <translation>Строк в файле: %0; таблица вмещает не более %1.</translation>
    </message>
    <message>
        <source>day profile table</source>
        <translation>таблица суточных профилей</translation>
    </message>
</context>
<context>
    <name>WriteSteps</name>
    <message>
        <source>nothing</source>
        <translation>ничего</translation>
    </message>
    <message>
        <source>Written: %0</source>
        <translation>Записано: %0</translation>
    </message>
    <message>
        <source>Not written: %0</source>
        <translation>Не записано: %0</translation>
    </message>
    <message>
        <source>%0: not confirmed: read it again</source>
        <translation>%0: не подтверждено: прочитайте снова</translation>
    </message>
</context>
</TS>
