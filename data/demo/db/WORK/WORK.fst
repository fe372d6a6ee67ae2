; Records written by table runs are found by the run's key.
920 0 v920
1 0 'W='v1
