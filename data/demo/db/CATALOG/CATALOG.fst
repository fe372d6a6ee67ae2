; The catalogue's dictionary: prefix, then the value.
; T= title, A= authors, S= subjects, K= keywords and title words, G= year,
; J= language, B= ISBN, IN= inventory number, MHR= copy location,
; DP= date entered (yyyymmdd, searched by month with "DP=202303$"),
; V= document kind, U= UDC, I= shelf mark, N= the record number (6 digits);
; 920 the worksheet kind.
200 0 'T='v200^a
200 4 'K='v200^a
610 4 (|K=|v610/)
700 0 (|A=|v700^a/)
701 0 (|A=|v701^a/)
606 0 (|S=|v606^a/)
210 0 'G='v210^d
101 0 (|J=|v101/)
10 0 (|B=|v10^a/)
910 0 (|IN=|v910^b/)
911 0 (|MHR=|v910^d/)
907 0 'DP='v907^c
900 0 'V='v900^b
675 0 (|U=|v675^a/)
903 0 'I='v903
920 0 v920
1 0 'N='mfn(6)
