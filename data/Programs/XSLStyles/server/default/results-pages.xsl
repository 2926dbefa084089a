<?xml version="1.0" encoding="utf-8"?>
<!-- Stored results: the list of the user's runs and the testing protocol of one run. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- The user's runs -->

  <xsl:template match="results-page" mode="title">Мои результаты</xsl:template>

  <xsl:template match="results-page" mode="topbar">
    <xsl:call-template name="account-nav"><xsl:with-param name="current">results</xsl:with-param></xsl:call-template>
  </xsl:template>

  <xsl:template match="results-page" mode="body">
    <main id="content" class="page wide">
      <h1>Мои результаты</h1>
      <xsl:choose>
        <xsl:when test="result-list/result">
          <div class="table-wrap">
            <table class="results">
              <caption class="visually-hidden">Результаты пройденных тестов</caption>
              <thead>
                <tr>
                  <th scope="col">Тест</th>
                  <th scope="col">Начало</th>
                  <th scope="col" class="num">Вопросы</th>
                  <th scope="col" class="num">Баллы</th>
                  <th scope="col" class="num">Время</th>
                  <th scope="col">Оценка</th>
                  <th scope="col"><span class="visually-hidden">Протокол</span></th>
                </tr>
              </thead>
              <tbody>
                <xsl:apply-templates select="result-list/result"/>
              </tbody>
            </table>
          </div>
        </xsl:when>
        <xsl:otherwise>
          <section class="card empty-state">
            <h2>Результатов пока нет</h2>
            <p>Здесь появятся результаты тестов, которые вы пройдёте.</p>
            <p><a class="button primary" href="/home">К списку тестов</a></p>
          </section>
        </xsl:otherwise>
      </xsl:choose>
    </main>
  </xsl:template>

  <xsl:template match="result">
    <xsl:variable name="s" select="summary"/>
    <tr>
      <th scope="row" class="result-test" data-label="Тест"><bdi><xsl:value-of select="test"/></bdi></th>
      <td data-label="Начало"><xsl:apply-templates select="$s/begin" mode="date-text"/></td>
      <td class="num" data-label="Вопросы">
        <xsl:value-of select="concat($s/questions/answered, ' из ', $s/questions/count)"/>
      </td>
      <td class="num" data-label="Баллы">
        <span>
          <xsl:value-of select="concat($s/rating/current, ' из ', $s/rating/max)"/>
          <span class="muted"><xsl:value-of select="concat(' (', $s/rating/in-percent, ' %)')"/></span>
        </span>
      </td>
      <td class="num" data-label="Время">
        <xsl:call-template name="duration-text"><xsl:with-param name="t" select="$s/test-time/pass"/></xsl:call-template>
      </td>
      <td class="result-mark" data-label="Оценка">
        <xsl:choose>
          <xsl:when test="normalize-space($s/mark)"><bdi><xsl:value-of select="$s/mark"/></bdi></xsl:when>
          <xsl:otherwise><span class="muted">—</span></xsl:otherwise>
        </xsl:choose>
      </td>
      <td class="result-link">
        <xsl:if test="@rep-available = '1'">
          <a href="/report?id={@id}">Протокол<span class="visually-hidden">
            <xsl:text>: </xsl:text><bdi><xsl:value-of select="test"/></bdi></span></a>
        </xsl:if>
      </td>
    </tr>
  </xsl:template>

  <!-- Testing protocol of one run -->

  <xsl:template match="report-page" mode="title">
    <xsl:text>Протокол — </xsl:text>
    <xsl:call-template name="title-text"><xsl:with-param name="text" select="test"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="report-page" mode="topbar">
    <xsl:call-template name="account-nav"><xsl:with-param name="current">results</xsl:with-param></xsl:call-template>
  </xsl:template>

  <xsl:template match="report-page" mode="body">
    <main id="content" class="page report">
      <p class="back-link"><a href="/results">← Все результаты</a></p>
      <header class="report-head">
        <p class="eyebrow">Протокол тестирования</p>
        <h1><bdi><xsl:value-of select="test"/></bdi></h1>
        <p class="report-meta">
          <xsl:if test="normalize-space(user)">
            <span><xsl:apply-templates select="user" mode="full-name"/></span>
          </xsl:if>
          <xsl:if test="summary/begin">
            <span><xsl:apply-templates select="summary/begin" mode="date-text"/></span>
          </xsl:if>
        </p>
      </header>
      <xsl:call-template name="summary-stats">
        <xsl:with-param name="summary" select="summary"/>
        <xsl:with-param name="questions" select="$rep-question-info"/>
        <xsl:with-param name="sections" select="$rep-section-info"/>
        <xsl:with-param name="rating" select="$rep-rating-info"/>
        <xsl:with-param name="time" select="$rep-time-info"/>
        <xsl:with-param name="mark" select="$rep-mark"/>
      </xsl:call-template>
      <xsl:apply-templates select="section-out" mode="report"/>
    </main>
  </xsl:template>

  <xsl:template match="section-out" mode="report">
    <section class="report-section">
      <header class="report-section-head">
        <h2>
          <xsl:choose>
            <xsl:when test="normalize-space(section-name)"><bdi><xsl:value-of select="section-name"/></bdi></xsl:when>
            <xsl:otherwise><xsl:value-of select="concat('Раздел ', @number)"/></xsl:otherwise>
          </xsl:choose>
        </h2>
        <xsl:call-template name="summary-stats">
          <xsl:with-param name="summary" select="summary"/>
          <xsl:with-param name="questions" select="$rep-insect-question-info"/>
          <xsl:with-param name="rating" select="$rep-insect-rating-info"/>
          <xsl:with-param name="mark" select="$rep-insect-mark"/>
        </xsl:call-template>
      </header>
      <xsl:apply-templates select="question-out" mode="report"/>
    </section>
  </xsl:template>

  <xsl:template match="question-out" mode="report">
    <xsl:variable name="rating" select="summary/rating"/>
    <xsl:variable name="result">
      <xsl:choose>
        <xsl:when test="number($rating/current) = number($rating/max)">right</xsl:when>
        <xsl:when test="number($rating/current) = 0">wrong</xsl:when>
        <xsl:otherwise>partial</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <article class="card question report-question" aria-labelledby="question-{@number}">
      <header class="question-head">
        <h3 class="question-number" id="question-{@number}"><xsl:value-of select="concat('Вопрос ', @number)"/></h3>
        <xsl:if test="$question-right-marker = '1' and $rating">
          <p class="result-marker {$result}">
            <xsl:choose>
              <xsl:when test="$result = 'right'">Верно</xsl:when>
              <xsl:when test="$result = 'wrong'">Неверно</xsl:when>
              <xsl:otherwise>Частично верно</xsl:otherwise>
            </xsl:choose>
          </p>
        </xsl:if>
      </header>
      <xsl:apply-templates select="custom-out | free-out"/>
    </article>
  </xsl:template>

</xsl:stylesheet>
