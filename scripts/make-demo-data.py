#!/usr/bin/env python3
"""Writes the records of the demo catalogue as record text ("tag#text" lines,
"*****" after each record), the input of `korva-server import`.

The same seed always gives the same records, so the shipped store can be
rebuilt exactly (scripts/make-demo-store does that).

    make-demo-data.py [--seed 1966] [--count 5200] OUTPUT
"""
import argparse
import random
import urllib.parse

RU_SURNAMES = """Иванов Петров Сидоров Кузнецов Смирнов Попов Васильев Соколов Михайлов Новиков
Фёдоров Морозов Волков Алексеев Лебедев Семёнов Егоров Павлов Козлов Степанов Николаев Орлов
Андреев Макаров Никитин Захаров Зайцев Соловьёв Борисов Яковлев Григорьев Романов Воробьёв
Сергеев Кузьмин Фролов Александров Дмитриев Королёв Гусев Киселёв Ильин Максимов Поляков
Сорокин Виноградов Ковалёв Белов Медведев Антонов Тарасов Жуков Баранов Филиппов Комаров
Давыдов Беляев Герасимов Богданов Осипов Сидоренко Матвеев Титов Марков Миронов Крылов
Куликов Карпов Власов Мельников Денисов Гаврилов Тихонов Казаков Афанасьев Данилов Савельев
Тимофеев Фомин Чернов Абрамов Мартынов Ефимов Федотов Щербаков Назаров Калинин Исаев
Чернышёв Быков Маслов Родионов Коновалов Лазарев Воронин Климов Филатов Пономарёв Голубев
Кудрявцев Прохоров Наумов Потапов Журавлёв Овчинников Трофимов Леонов Соболев Ермаков""".split()
RU_INITIALS = "А. Б. В. Г. Д. Е. И. К. Л. М. Н. О. П. Р. С. Т. Ю. Я.".split()

EN_SURNAMES = """Smith Johnson Williams Brown Jones Miller Davis Wilson Anderson Taylor Thomas Moore
Martin Jackson Thompson White Harris Clark Lewis Robinson Walker Young Allen King Wright Scott
Green Baker Adams Nelson Hill Campbell Mitchell Roberts Carter Phillips Evans Turner Parker
Collins Edwards Stewart Morris Murphy Cook Rogers Morgan Cooper Peterson Bailey Reed Kelly
Howard Cox Ward Richardson Watson Brooks Wood James Bennett Gray Hughes Price Sanders Myers
Long Ross Foster""".split()
EN_INITIALS = "A. B. C. D. E. F. G. H. J. K. L. M. N. P. R. S. T. W.".split()

DE_SURNAMES = "Müller Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann".split()
FR_SURNAMES = "Martin Bernard Dubois Thomas Robert Richard Petit Durand Leroy Moreau".split()

# Subjects with the words that make plausible titles in them.
RU_SUBJECTS = {
    "История России": ["история", "Россия", "империя", "реформы", "революция", "летопись"],
    "Русская литература": ["роман", "повесть", "рассказы", "стихотворения", "поэма", "очерки"],
    "Экономика": ["экономика", "рынок", "финансы", "бюджет", "инвестиции", "налоги"],
    "Информатика": ["программирование", "алгоритмы", "базы данных", "сети", "информатика"],
    "Математика": ["алгебра", "геометрия", "анализ", "уравнения", "вероятность", "статистика"],
    "Физика": ["механика", "оптика", "термодинамика", "электричество", "атом", "физика"],
    "Химия": ["химия", "реакции", "соединения", "растворы", "катализ"],
    "Биология": ["клетка", "генетика", "экология", "растения", "животные", "эволюция"],
    "Медицина": ["медицина", "терапия", "хирургия", "диагностика", "здоровье"],
    "Педагогика": ["образование", "школа", "обучение", "воспитание", "методика"],
    "Библиотечное дело": ["библиотека", "каталогизация", "фонды", "чтение", "библиография"],
    "Философия": ["философия", "мышление", "этика", "познание", "бытие"],
    "Право": ["право", "закон", "кодекс", "суд", "договор"],
    "География": ["география", "Сибирь", "Урал", "Кавказ", "путешествия", "карты"],
    "Искусство": ["живопись", "музыка", "театр", "архитектура", "искусство"],
}
EN_SUBJECTS = {
    "History": ["history", "empire", "war", "revolution", "chronicle", "kings"],
    "English literature": ["novel", "stories", "poems", "tales", "essays"],
    "Economics": ["economics", "markets", "finance", "trade", "money"],
    "Computer science": ["programming", "algorithms", "databases", "networks", "computing"],
    "Mathematics": ["algebra", "geometry", "calculus", "probability", "statistics"],
    "Physics": ["mechanics", "optics", "thermodynamics", "quantum", "physics"],
    "Biology": ["cells", "genetics", "ecology", "plants", "evolution"],
    "Library science": ["libraries", "cataloguing", "collections", "reading", "bibliography"],
    "Philosophy": ["philosophy", "ethics", "mind", "knowledge", "being"],
    "Art": ["painting", "music", "theatre", "architecture", "art"],
}
# German and French books share the English subject headings (the foreign
# stock's one vocabulary); their titles and keywords are in their own
# language. Each list runs parallel to the English one, word for word, so
# that a record draws the same random numbers whatever its language.
DE_WORDS = {
    "History": ["Geschichte", "Kaiserreich", "Krieg", "Revolution", "Chronik", "Könige"],
    "English literature": ["Roman", "Erzählungen", "Gedichte", "Märchen", "Essays"],
    "Economics": ["Volkswirtschaft", "Märkte", "Finanzen", "Handel", "Geld"],
    "Computer science": ["Programmierung", "Algorithmen", "Datenbanken", "Netzwerke",
                         "Informatik"],
    "Mathematics": ["Algebra", "Geometrie", "Analysis", "Wahrscheinlichkeit", "Statistik"],
    "Physics": ["Mechanik", "Optik", "Thermodynamik", "Quantentheorie", "Physik"],
    "Biology": ["Zellen", "Genetik", "Ökologie", "Pflanzen", "Evolution"],
    "Library science": ["Bibliotheken", "Katalogisierung", "Sammlungen", "Lesen",
                        "Bibliographie"],
    "Philosophy": ["Philosophie", "Ethik", "Geist", "Erkenntnis", "Sein"],
    "Art": ["Malerei", "Musik", "Theater", "Architektur", "Kunst"],
}
# French words carry their article, which the templates need; keywords drop it.
FR_WORDS = {
    "History": ["l'histoire", "l'empire", "la guerre", "la révolution", "la chronique",
                "les rois"],
    "English literature": ["le roman", "les nouvelles", "les poèmes", "les contes", "les essais"],
    "Economics": ["l'économie", "les marchés", "la finance", "le commerce", "la monnaie"],
    "Computer science": ["la programmation", "les algorithmes", "les bases de données",
                         "les réseaux", "l'informatique"],
    "Mathematics": ["l'algèbre", "la géométrie", "l'analyse", "les probabilités",
                    "la statistique"],
    "Physics": ["la mécanique", "l'optique", "la thermodynamique", "la physique quantique",
                "la physique"],
    "Biology": ["la cellule", "la génétique", "l'écologie", "les plantes", "l'évolution"],
    "Library science": ["les bibliothèques", "le catalogage", "les collections", "la lecture",
                        "la bibliographie"],
    "Philosophy": ["la philosophie", "l'éthique", "l'esprit", "la connaissance", "l'être"],
    "Art": ["la peinture", "la musique", "le théâtre", "l'architecture", "l'art"],
}
SUBJECTS = {"rus": RU_SUBJECTS, "eng": EN_SUBJECTS, "ger": EN_SUBJECTS, "fre": EN_SUBJECTS}
WORDS = {"rus": RU_SUBJECTS, "eng": EN_SUBJECTS, "ger": DE_WORDS, "fre": FR_WORDS}

UDC = {
    "История России": "94(470)", "Русская литература": "821.161.1", "Экономика": "33",
    "Информатика": "004", "Математика": "51", "Физика": "53", "Химия": "54", "Биология": "57",
    "Медицина": "61", "Педагогика": "37", "Библиотечное дело": "02", "Философия": "1",
    "Право": "34", "География": "91", "Искусство": "7", "History": "94", "English literature":
    "821.111", "Economics": "33", "Computer science": "004", "Mathematics": "51",
    "Physics": "53", "Biology": "57", "Library science": "02", "Philosophy": "1", "Art": "7",
}

# "Введение в …" takes the accusative: the words of the subject lists whose
# accusative differs from the nominative. Inanimate masculine and neuter
# words, plurals of things and feminine words in "-ь" keep their form.
RU_ACCUSATIVE = {
    "Россия": "Россию", "история": "историю", "империя": "империю", "революция": "революцию",
    "поэма": "поэму", "экономика": "экономику",
    "информатика": "информатику", "алгебра": "алгебру", "геометрия": "геометрию",
    "статистика": "статистику", "механика": "механику", "оптика": "оптику",
    "термодинамика": "термодинамику", "физика": "физику", "химия": "химию",
    "клетка": "клетку", "генетика": "генетику", "экология": "экологию",
    "эволюция": "эволюцию", "животные": "животных", "медицина": "медицину",
    "терапия": "терапию", "хирургия": "хирургию", "диагностика": "диагностику",
    "школа": "школу", "методика": "методику", "библиотека": "библиотеку",
    "каталогизация": "каталогизацию", "библиография": "библиографию",
    "философия": "философию", "этика": "этику", "география": "географию",
    "музыка": "музыку", "архитектура": "архитектуру",
}

RU_TEMPLATES = [
    "{W}: {w2} и {w3}", "Очерки по теме «{w}»", "{W} в XX веке", "Введение в {w}",
    "{W}: теория и практика", "Основы: {w} и {w2}", "{W} сегодня", "Избранное. {W}",
    "Новые исследования: {w}", "{W} и {w2}", "Практикум: {w}", "Справочник. {W}",
]
EN_TEMPLATES = [
    "{W} and {w2}", "An introduction to {w}", "{W} in the modern world", "Essays on {w}",
    "A history of {w}", "{W}: theory and practice", "Studies in {w} and {w2}", "The {w} reader",
    "Understanding {w}", "{W} for beginners",
]
DE_TEMPLATES = [
    "{W} und {w2}", "{W}: eine Einführung", "{W} in der modernen Welt", "Beiträge zum Thema {W}",
    "{W}: Geschichte und Gegenwart", "{W}: Theorie und Praxis", "Studien: {W} und {w2}",
    "{W}. Ein Lesebuch", "{W} verstehen", "{W} für Anfänger",
]
FR_TEMPLATES = [
    "{W} et {w2}", "{W} : une introduction", "{W} dans le monde moderne", "Essais sur {w}",
    "{W} à travers les siècles", "{W} : théorie et pratique", "Études sur {w} et {w2}",
    "{W} : textes choisis", "Comprendre {w}", "{W} pour débutants",
]
TEMPLATES = {"rus": RU_TEMPLATES, "eng": EN_TEMPLATES, "ger": DE_TEMPLATES, "fre": FR_TEMPLATES}
RU_SUBTITLES = ["учебник", "монография", "сборник статей", "учебное пособие", "роман",
                "справочник", "материалы конференции", ""]
EN_SUBTITLES = ["a textbook", "a monograph", "collected papers", "a reader", "", ""]
DE_SUBTITLES = ["Lehrbuch", "Monographie", "gesammelte Aufsätze", "ein Lesebuch", "", ""]
FR_SUBTITLES = ["manuel", "monographie", "recueil d'articles", "anthologie", "", ""]
SUBTITLES = {"rus": RU_SUBTITLES, "eng": EN_SUBTITLES, "ger": DE_SUBTITLES, "fre": FR_SUBTITLES}

RU_PUBLISHERS = [
    ("Москва", "Наука"), ("Москва", "Просвещение"), ("Москва", "Высшая школа"),
    ("Санкт-Петербург", "Питер"), ("Москва", "Эксмо"), ("Москва", "Дрофа"),
    ("Новосибирск", "Наука. Сибирское отделение"), ("Ленинград", "Лениздат"),
    ("Москва", "Мир"), ("Екатеринбург", "Уральский университет"), ("Москва", "Юрайт"),
    ("Казань", "Татарское книжное издательство"), ("Москва", "Художественная литература"),
]
EN_PUBLISHERS = [
    ("London", "Penguin"), ("Oxford", "Oxford University Press"),
    ("Cambridge", "Cambridge University Press"), ("New York", "Springer"),
    ("Boston", "Addison-Wesley"), ("New York", "Wiley"), ("London", "Routledge"),
]
DE_PUBLISHERS = [("Berlin", "Springer"), ("München", "Beck"), ("Leipzig", "Teubner")]
FR_PUBLISHERS = [("Paris", "Gallimard"), ("Paris", "Hachette"), ("Lyon", "Presses universitaires")]

PLACES = ["Абонемент", "Читальный зал", "Книгохранение", "Отдел редкой книги",
          "Детский абонемент", "Научный абонемент"]
CATALOGUERS = ["ИВА", "ПНС", "КОЛ", "МЕД", "СТЮ"]


def isbn10(rng, group):
    body = group + "".join(str(rng.randrange(10)) for _ in range(9 - len(group)))
    total = sum((10 - i) * int(d) for i, d in enumerate(body))
    check = (11 - total % 11) % 11
    digits = body + ("X" if check == 10 else str(check))
    pub = 2 + rng.randrange(3)
    g = len(group)
    return "-".join([digits[:g], digits[g:g + pub], digits[g + pub:9], digits[9]])


def isbn13(rng, group):
    body = "978" + group + "".join(str(rng.randrange(10)) for _ in range(9 - len(group)))
    total = sum(int(d) * (1 if i % 2 == 0 else 3) for i, d in enumerate(body))
    check = (10 - total % 10) % 10
    g = len(group)
    pub = 3 + rng.randrange(2)
    rest = body[3 + g:]
    return "-".join(["978", group, rest[:pub], rest[pub:], str(check)])


def person(rng, lang):
    if lang == "rus":
        return rng.choice(RU_SURNAMES), rng.choice(RU_INITIALS) + " " + rng.choice(RU_INITIALS)
    if lang == "ger":
        return rng.choice(DE_SURNAMES), rng.choice(EN_INITIALS)
    if lang == "fre":
        return rng.choice(FR_SURNAMES), rng.choice(EN_INITIALS)
    return rng.choice(EN_SURNAMES), rng.choice(EN_INITIALS)


def keyword(word):
    for article in ("l'", "la ", "le ", "les "):
        if word.startswith(article):
            return word[len(article):]
    return word


def title(rng, lang, words):
    w = rng.sample(words, 3)
    template = rng.choice(TEMPLATES[lang])
    if template == "Введение в {w}":
        w[0] = RU_ACCUSATIVE.get(w[0], w[0])
    return template.format(w=w[0], w2=w[1], w3=w[2], W=w[0][:1].upper() + w[0][1:])


def record(rng, number):
    lang = rng.choices(["rus", "eng", "ger", "fre"], weights=[66, 26, 5, 3])[0]
    subjects = SUBJECTS[lang]
    words = WORDS[lang]
    main = rng.choice(list(subjects))
    year = rng.choices([rng.randint(1950, 1991), rng.randint(1992, 2006), rng.randint(2007, 2024)],
                       weights=[3, 3, 4])[0]
    fields = []

    def add(tag, text):
        fields.append(f"{tag}#{text}")

    group = {"rus": "5", "eng": "0", "ger": "3", "fre": "2"}[lang]
    if year >= 1970 and rng.random() < 0.9:
        isbn = isbn13(rng, group) if year >= 2007 else isbn10(rng, group)
        if lang != "rus":
            price = f"{rng.randint(5, 120)}.{rng.choice(['00', '50', '95'])} USD"
        elif year >= 1992:
            price = f"{rng.randint(50, 2500)} р."
        else:
            price = f"{rng.randint(0, 4)} р. {rng.randint(1, 99)} к."
        add(10, f"^a{isbn}^d{price}")
    add(101, lang)
    add(900, "^b05^ta")
    authors = [person(rng, lang) for _ in range(rng.choices([0, 1, 2, 3], weights=[8, 60, 22, 10])[0])]
    the_title = title(rng, lang, words[main])
    sub = rng.choice(SUBTITLES[lang])
    resp = ", ".join(f"{i} {s}" for s, i in authors)
    t = f"^a{the_title}"
    if sub:
        t += f"^e{sub}"
    if resp:
        t += f"^f{resp}"
    add(200, t)
    if rng.random() < 0.2:
        n = rng.randint(2, 7)
        add(205, "^a" + {
            "rus": f"{n}-е изд., испр. и доп.",
            "eng": {2: "2nd", 3: "3rd"}.get(n, f"{n}th") + " ed.",
            "ger": f"{n}. Aufl.",
            "fre": f"{n}e éd.",
        }[lang])
    pubs = {"rus": RU_PUBLISHERS, "eng": EN_PUBLISHERS, "ger": DE_PUBLISHERS, "fre": FR_PUBLISHERS}[lang]
    city, publisher = rng.choice(pubs)
    if year < 1992 and city == "Санкт-Петербург":
        city = "Ленинград"
    add(210, f"^a{city}^c{publisher}^d{year}")
    pages = rng.randint(48, 960)
    # The extent with its unit, as a card or a list shows it ("320 с.").
    if lang == "rus":
        illustrated = "^cил." if rng.random() < 0.4 else ""
        add(215, f"^a{pages} с.{illustrated}^d{rng.choice([17, 20, 21, 22, 24])} см")
    else:
        unit = "S." if lang == "ger" else "p."
        add(215, f"^a{pages} {unit}^d{rng.choice([20, 23, 24])} cm")
    add(606, f"^a{main}")
    if rng.random() < 0.35:
        add(606, f"^a{rng.choice(list(subjects))}")
    add(610, " ".join(keyword(w) for w in rng.sample(words[main], 2)))
    add(675, f"^a{UDC[main]}")
    for i, (surname, initials) in enumerate(authors):
        add(700 if i == 0 else 701, f"^a{surname}^b{initials}")
    add(903, f"{UDC[main].split('(')[0].split('.')[0]}/{(authors[0][0][0] if authors else the_title[0])}{rng.randint(10, 99)}")
    entered = f"{rng.randint(max(year, 1995), 2024)}{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}"
    add(907, f"^c{entered}^a{rng.choice(CATALOGUERS)}")
    copies = rng.choices([1, 2, 3, 5], weights=[50, 30, 15, 5])[0]
    for c in range(copies):
        inv = 100000 + number * 7 + c
        status = rng.choices(["0", "1", "U"], weights=[85, 10, 5])[0]
        add(910, f"^a{status}^b{inv}^c{entered}^d{rng.choice(PLACES)}")
    add(920, "PAZK")
    if number % 97 == 0:
        text = f"Аннотация к изданию «{the_title}» ({year}).\n{main}; {pages} с.\n"
        add(953, "^atxt^b" + urllib.parse.quote(text.encode("utf-8"), safe=""))
    return fields


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, default=1966)
    parser.add_argument("--count", type=int, default=5200)
    parser.add_argument("output")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write(f"; the demo catalogue, seed {args.seed}, {args.count} records\n")
        for number in range(1, args.count + 1):
            out.write("\n".join(record(rng, number)) + "\n*****\n")


if __name__ == "__main__":
    main()
