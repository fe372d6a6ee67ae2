; id technique format
200 0 'T='v200^a
700 0 (|A=|v700^a/)
610 4 (|K=|v610/)
920 0 v920
