; The table descriptions hold no records.
