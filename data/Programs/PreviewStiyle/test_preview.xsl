<?xml version="1.0" encoding="utf-8"?>
<!--
  The editor's run preview: one page of a run (test-out) as the body of the preview window. The form
  sends the answers and the page command as ANSW/<question>, ANSW/<question>/<answer>, CMD/NEXT and
  CMD/SKIP; the window reads them from the address the form asks for and never lets it load.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="UTF-8" indent="no" omit-xml-declaration="yes"/>

  <xsl:template match="/test-out">
    <link rel="stylesheet" href="test_preview.css"/>
    <div class="preview mode-{@mode}">
      <xsl:apply-templates select="summary" mode="status"/>
      <xsl:choose>
        <xsl:when test="@mode = 'report'">
          <xsl:call-template name="report"/>
        </xsl:when>
        <xsl:when test="test-stop">
          <xsl:apply-templates select="test-stop"/>
        </xsl:when>
        <xsl:otherwise>
          <form class="run" method="get" action="post" accept-charset="UTF-8" autocomplete="off">
            <xsl:apply-templates select="message-out | section-out"/>
            <xsl:call-template name="commands"/>
          </form>
        </xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <!-- The run's figures above every page. -->
  <xsl:template match="summary" mode="status">
    <div class="status">
      <span class="figure">
        <xsl:text>Вопросы: </xsl:text>
        <b><xsl:value-of select="concat(questions/answered, ' из ', questions/count)"/></b>
      </span>
      <span class="figure">
        <xsl:text>Баллы: </xsl:text>
        <b><xsl:value-of select="concat(rating/current, ' из ', rating/max)"/></b>
      </span>
      <!-- The preview keeps no clock: only a limit set for the test is worth showing. -->
      <xsl:if test="test-time/total">
        <span class="figure">
          <xsl:text>Лимит времени: </xsl:text>
          <b><xsl:apply-templates select="test-time/total" mode="clock"/></b>
        </span>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template match="*" mode="clock">
    <xsl:value-of select="concat(hour, ':', min, ':', sec)"/>
  </xsl:template>

  <!-- Pages of a running test -->

  <xsl:template match="section-out">
    <section class="section">
      <xsl:if test="normalize-space(section-name)">
        <h2 class="section-name"><xsl:copy-of select="section-name/node()"/></h2>
      </xsl:if>
      <xsl:apply-templates select="question-out"/>
    </section>
  </xsl:template>

  <xsl:template match="question-out">
    <xsl:variable name="kind" select="string((descendant::answ-input | descendant::answ-output)[1]/@type)"/>
    <article class="question kind-{$kind}" id="question-{@number}">
      <header>
        <h3><xsl:value-of select="concat('Вопрос ', @number)"/></h3>
        <xsl:choose>
          <xsl:when test="/test-out/@mode = 'report'">
            <span class="score">
              <xsl:value-of select="concat('Баллы: ', summary/rating/current, ' из ', summary/rating/max)"/>
            </span>
          </xsl:when>
          <xsl:otherwise>
            <span class="hint">
              <xsl:choose>
                <xsl:when test="$kind = 'single'">Выберите один ответ</xsl:when>
                <xsl:when test="$kind = 'check'">Выберите все верные ответы</xsl:when>
                <xsl:when test="$kind = 'number'">Введите число</xsl:when>
                <xsl:when test="$kind = 'box'">Выберите пару для каждого пункта</xsl:when>
                <xsl:otherwise>Введите ответ</xsl:otherwise>
              </xsl:choose>
            </span>
          </xsl:otherwise>
        </xsl:choose>
      </header>
      <xsl:apply-templates select="custom-out | free-out"/>
    </article>
  </xsl:template>

  <xsl:template match="custom-out">
    <xsl:apply-templates select="q-text | answ-box"/>
  </xsl:template>

  <xsl:template match="q-text">
    <div class="q-text"><xsl:copy-of select="node()"/></div>
  </xsl:template>

  <xsl:template match="answ-box">
    <div class="answers {@layout}">
      <xsl:apply-templates select="item"/>
    </div>
  </xsl:template>

  <xsl:template match="item[answ-input]">
    <label class="answer">
      <xsl:apply-templates select="answ-input | answ-text"/>
    </label>
  </xsl:template>

  <xsl:template match="answ-text">
    <span class="answ-text"><xsl:copy-of select="node()"/></span>
  </xsl:template>

  <xsl:template match="free-out">
    <div class="q-text free"><xsl:apply-templates mode="free"/></div>
  </xsl:template>

  <xsl:template match="*" mode="free">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates mode="free"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="answ-input" mode="free">
    <xsl:apply-templates select="."/>
  </xsl:template>

  <xsl:template match="answ-output" mode="free">
    <xsl:apply-templates select="." mode="given"/>
  </xsl:template>

  <!-- One control per answer, named as the window reads it back. -->
  <xsl:template match="answ-input">
    <xsl:variable name="id" select="concat('a-', @owner-id, '-', @id)"/>
    <xsl:variable name="name" select="concat('ANSW/', @owner-id, '/', @id)"/>
    <xsl:choose>
      <xsl:when test="@type = 'single'">
        <input type="radio" id="{$id}" name="{concat('ANSW/', @owner-id)}" value="{@id}"/>
      </xsl:when>
      <xsl:when test="@type = 'check'">
        <input type="checkbox" id="{$id}" name="{$name}" value="1"/>
      </xsl:when>
      <xsl:when test="@type = 'box'">
        <select id="{$id}" name="{$name}">
          <option value="">не выбрано</option>
          <xsl:for-each select="value">
            <option value="{normalize-space(.)}"><xsl:value-of select="normalize-space(.)"/></option>
          </xsl:for-each>
        </select>
      </xsl:when>
      <xsl:otherwise>
        <input type="text" class="entry {@type}" id="{$id}" name="{$name}" spellcheck="false"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="message-out">
    <article class="message"><xsl:copy-of select="node()"/></article>
  </xsl:template>

  <xsl:template name="commands">
    <div class="commands">
      <button type="submit" id="next" class="primary" name="CMD/NEXT" value="1">
        <xsl:choose>
          <xsl:when test="message-out">Продолжить</xsl:when>
          <xsl:when test="@mode = 'list'">Отправить ответы</xsl:when>
          <xsl:otherwise>Ответить</xsl:otherwise>
        </xsl:choose>
      </button>
      <xsl:if test="section-out and @mode != 'list'">
        <button type="submit" id="skip" name="CMD/SKIP" value="1">Пропустить</button>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template match="test-stop">
    <div class="end">
      <h1>
        <xsl:choose>
          <xsl:when test="time-out">Время вышло</xsl:when>
          <xsl:when test="user-stop">Тест прерван</xsl:when>
          <xsl:otherwise>Тест завершён</xsl:otherwise>
        </xsl:choose>
      </h1>
      <xsl:apply-templates select="../summary" mode="result"/>
      <p class="note">Ответы и верные ответы покажет кнопка «Отчет»; «Перезапуск» начинает тест заново.</p>
    </div>
  </xsl:template>

  <xsl:template match="summary" mode="result">
    <p class="result">
      <xsl:value-of select="concat('Набрано баллов: ', rating/current, ' из ', rating/max, ' (', rating/in-percent, '%)')"/>
    </p>
    <xsl:if test="normalize-space(mark)">
      <p class="result">Оценка: <b><xsl:copy-of select="mark/node()"/></b></p>
    </xsl:if>
  </xsl:template>

  <!-- The report: what was answered, with the given and the right values. -->

  <xsl:template name="report">
    <div class="report">
      <h1>Отчет</h1>
      <xsl:apply-templates select="summary" mode="result"/>
      <xsl:if test="not(section-out)">
        <p class="note">Ни на один вопрос ещё не дан ответ.</p>
      </xsl:if>
      <xsl:apply-templates select="section-out"/>
    </div>
  </xsl:template>

  <xsl:template match="item[answ-output]">
    <xsl:variable name="out" select="answ-output"/>
    <xsl:choose>
      <xsl:when test="$out/@type = 'single' or $out/@type = 'check'">
        <div>
          <xsl:attribute name="class">
            <xsl:text>answer given-choice</xsl:text>
            <xsl:if test="normalize-space($out) = '1'"> chosen</xsl:if>
            <xsl:if test="$out/@right = '1'"> right</xsl:if>
          </xsl:attribute>
          <span class="mark">
            <xsl:choose>
              <xsl:when test="normalize-space($out) = '1'">&#x25C9;</xsl:when>
              <xsl:otherwise>&#x25CB;</xsl:otherwise>
            </xsl:choose>
          </span>
          <xsl:apply-templates select="answ-text"/>
          <xsl:if test="$out/@right = '1'"><span class="tag">верный</span></xsl:if>
        </div>
      </xsl:when>
      <xsl:otherwise>
        <div class="answer given-entry">
          <xsl:apply-templates select="answ-text"/>
          <xsl:apply-templates select="$out" mode="given"/>
        </div>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="answ-output" mode="given">
    <span class="given-value">
      <span class="given">
        <xsl:choose>
          <xsl:when test="@type = 'single' or @type = 'check'">
            <xsl:choose>
              <xsl:when test="normalize-space(.) = '1'">выбран</xsl:when>
              <xsl:otherwise>не выбран</xsl:otherwise>
            </xsl:choose>
          </xsl:when>
          <xsl:when test="normalize-space(.)"><xsl:value-of select="."/></xsl:when>
          <xsl:otherwise>нет ответа</xsl:otherwise>
        </xsl:choose>
      </span>
      <xsl:if test="@right">
        <span class="right-value">
          <xsl:text>верно: </xsl:text>
          <xsl:choose>
            <xsl:when test="@type = 'single' or @type = 'check'">
              <xsl:choose>
                <xsl:when test="@right = '1'">выбрать</xsl:when>
                <xsl:otherwise>не выбирать</xsl:otherwise>
              </xsl:choose>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="@right"/></xsl:otherwise>
          </xsl:choose>
        </span>
      </xsl:if>
    </span>
  </xsl:template>

</xsl:stylesheet>
