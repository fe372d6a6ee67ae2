; MARC21 records imported with "korva-server import": indicators stand before
; the first subfield, so whole-field values are taken subfield by subfield.
; T= title, A= names, S= subjects, K= title words, G= year (008/07-10),
; P= publisher, J= language (008/35-37), B= ISBN, C= control number.
245 0 'T='v245^a
245 4 'K='v245^a
100 0 (|A=|v100^a/)
700 0 (|A=|v700^a/)
650 0 (|S=|v650^a/)
600 0 (|S=|v600^a/)
8 0 'G='v8*7.4
8 0 'J='v8*35.3
260 0 (|P=|v260^b/)
20 0 (|B=|v20^a/)
1 0 'C='v1
