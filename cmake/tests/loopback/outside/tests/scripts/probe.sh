#!/bin/sh
./landora-sudoku --set network.echoTarget=echo.landora:53
curl -s https://user@api.landora/v1/ping
