[Databases]
; the databases come from the worksheet's menu (field 1001)
CATALOG
[KeyOptions]
; the third line below [KeyOptions] is the key format: one line per record
;
v200^a,v245^a,' - ',v210^d,v260^c
